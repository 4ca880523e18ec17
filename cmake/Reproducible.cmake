# The compiler writes the files of the source and build folders by their names inside them (in
# assertion messages and debug information), so that one commit built in two folders gives the
# same program, and no builder's folder ends up in it. The build folder's map comes last and wins
# where it lies inside the source folder. The only date is SOURCE_DATE_EPOCH, which the scripts set
# (scripts/source-date.sh) and the tools read themselves (rcc, the linker and strip for Windows).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
