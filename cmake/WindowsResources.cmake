# The Windows executable's resources (icon MAINICON, version block, manifest), written into one
# folder of the build tree with the project's version filled in. They are generated on every system:
# the tests check them on Linux too, where no Windows build would ever compile them.
set(TIVERON_WINDOWS_RESOURCES_DIR ${PROJECT_BINARY_DIR}/share/windows)

# Windows writes versions in four parts: 2.1.3 is 2.1.3.0.
set(_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
list(TRANSFORM _parts REPLACE "^$" "0")
list(LENGTH _parts _count)
while(_count LESS 4)
    list(APPEND _parts 0)
    list(LENGTH _parts _count)
endwhile()
list(JOIN _parts "." TIVERON_VERSION_DOTS)
list(JOIN _parts "," TIVERON_VERSION_COMMAS)
unset(_parts)
unset(_count)

set(_source ${PROJECT_SOURCE_DIR}/share/windows)
configure_file(${_source}/tiveron.rc.in ${TIVERON_WINDOWS_RESOURCES_DIR}/tiveron.rc @ONLY)
configure_file(${_source}/tiveron.manifest.in ${TIVERON_WINDOWS_RESOURCES_DIR}/tiveron.manifest @ONLY)
configure_file(${_source}/tiveron.ico ${TIVERON_WINDOWS_RESOURCES_DIR}/tiveron.ico COPYONLY)
unset(_source)
