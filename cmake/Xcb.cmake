# libxcb, for what the program and its tests ask the X server directly: which keys are down
# (src/forms/held_keys.cpp) and the icon each window gave the server (tests/system). Qt's own X11
# plugin already loads the library. Its development files are required to build the program at
# all, so every machine that builds the program builds the X11 tests too: none is left out.
# tiveron_xcb: the target that the form layer and the X11 tests link.
if(UNIX AND NOT APPLE)
    find_path(TIVERON_XCB_INCLUDE_DIR xcb/xcb.h)
    find_library(TIVERON_XCB_LIBRARY xcb)
    if(NOT TIVERON_XCB_INCLUDE_DIR OR NOT TIVERON_XCB_LIBRARY)
        message(FATAL_ERROR "libxcb's development files are missing: install the package libxcb1-dev")
    endif()
    add_library(tiveron_xcb INTERFACE)
    target_include_directories(tiveron_xcb INTERFACE ${TIVERON_XCB_INCLUDE_DIR})
    target_link_libraries(tiveron_xcb INTERFACE ${TIVERON_XCB_LIBRARY})
endif()
