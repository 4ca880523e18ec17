# Every target in the tree links tiveron_warnings and so compiles with the same warning set and
# the same strictness about texts; CI turns the warnings into errors.
option(TIVERON_WERROR "Treat compiler warnings as errors" OFF)

add_library(tiveron_warnings INTERFACE)
if(MSVC)
    target_compile_options(tiveron_warnings INTERFACE /W4 /utf-8 $<$<BOOL:${TIVERON_WERROR}>:/WX>)
else()
    target_compile_options(tiveron_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        $<$<BOOL:${TIVERON_WERROR}>:-Werror>)
endif()
# Texts go through QString's explicit constructors only.
target_compile_definitions(tiveron_warnings INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
