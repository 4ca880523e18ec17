# Cross-builds for 64-bit Windows on Debian: mingw-w64 with posix threads (Qt's threads need them).
# The one toolchain file for both: scripts/windows-qt.sh makes the Windows Qt with it (and keeps a
# copy in that Qt's toolchain folder, which its qt.toolchain.cmake loads), and the program is
# cross-built with it against that Qt (TIVERON_WINDOWS_QT_PREFIX: its root folder, the one holding
# bin/Qt6Core.dll), with the host's Qt 6 of the same version for moc, rcc and uic.
# scripts/windows.sh passes both; by hand:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-toolchain.cmake \
#         -DTIVERON_WINDOWS_QT_PREFIX=/path/to/qt6-win64-mingw
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools build the Windows program")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# Making Qt itself, or through that Qt's qt.toolchain.cmake (which adds its own folder), there is
# no Windows Qt to name; building the program, there must be one.
if(NOT TIVERON_WINDOWS_QT_PREFIX AND DEFINED ENV{TIVERON_WINDOWS_QT_PREFIX})
    set(TIVERON_WINDOWS_QT_PREFIX "$ENV{TIVERON_WINDOWS_QT_PREFIX}")
endif()
if(TIVERON_WINDOWS_QT_PREFIX)
    if(NOT EXISTS "${TIVERON_WINDOWS_QT_PREFIX}/lib/cmake/Qt6/Qt6Config.cmake")
        message(FATAL_ERROR "No Windows Qt 6 at TIVERON_WINDOWS_QT_PREFIX='${TIVERON_WINDOWS_QT_PREFIX}'")
    endif()
    # The compiler checks run in projects of their own, which see only what is listed here.
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TIVERON_WINDOWS_QT_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TIVERON_WINDOWS_QT_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH ${TIVERON_WINDOWS_QT_PREFIX})
endif()
