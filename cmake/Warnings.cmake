# Every target in the tree compiles with the same warning set; CI turns them into errors.
option(TIVERON_WERROR "Treat compiler warnings as errors" OFF)

if(MSVC)
    add_compile_options(/W4 /utf-8 $<$<BOOL:${TIVERON_WERROR}>:/WX>)
else()
    add_compile_options(
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        $<$<BOOL:${TIVERON_WERROR}>:-Werror>)
endif()
# Texts go through QString's explicit constructors only.
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
