# The tests and scripts that drive the real program from outside (under X11, a window manager,
# AT-SPI or Wine) find its windows by their titles and click at places in them. They take those
# from here, read out of the layouts themselves with an XML parser (cmake/layout_facts.py), so
# that a layout changed in Qt Designer changes them too:
#   layout-facts.json  for the Python drivers (TIVERON_LAYOUT_FACTS in their environment)
#   layout-facts.sh    for the shell scripts to source
# both in the top of the build folder. Their readers all run on a Linux machine, the build's or the
# one that cross-builds for Windows, which has Python (python3, in BUILD_PACKAGES): elsewhere they
# are not written.
if(CMAKE_HOST_UNIX)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# tiveron_write_layout_facts(MAIN <TFRMMAIN.ui> ABOUT <TFRMABOUT.ui>)
function(tiveron_write_layout_facts)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "MAIN;ABOUT" "")
    if(NOT CMAKE_HOST_UNIX)
        return()
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/layout_facts.py)
    execute_process(
        COMMAND ${Python3_EXECUTABLE} -B ${script} ${arg_MAIN} ${arg_ABOUT} ${PROJECT_BINARY_DIR}
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The layouts' window facts could not be read: ${errors}")
    endif()
    # Written again when a layout or the reader changes (a configured layout is already).
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_MAIN} ${script})
endfunction()
