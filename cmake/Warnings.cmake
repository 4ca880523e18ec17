# Every target of ours compiles with the same warning set; CI turns them into errors.
option(TIVERON_WERROR "Treat compiler warnings as errors" OFF)

function(tiveron_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${TIVERON_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
            $<$<BOOL:${TIVERON_WERROR}>:-Werror>)
    endif()
    # Texts go through QString's explicit constructors only.
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()
