# Run by cpack once it has staged the files (CPACK_PRE_BUILD_SCRIPTS, cmake/WindowsPackaging.cmake):
# for the installer, writes the NSIS lines that install the staged files and that remove them
# again, in name order, to installer-files.nsh and uninstaller-files.nsh beside cpack's NSIS
# folder, which NSIS.template.in includes. makensis's File /r and CPack's own lists take the files
# in the order the file system lists a folder, which differs from one machine to the next, and
# the installer's bytes with it.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
# file(GLOB_RECURSE) gives the names in lexicographic order.
file(GLOB_RECURSE _files RELATIVE ${CPACK_TEMPORARY_DIRECTORY} LIST_DIRECTORIES false
    ${CPACK_TEMPORARY_DIRECTORY}/*)
set(_install "")
set(_remove "")
set(_folders "")
set(_current_folder "-")
foreach(_file IN LISTS _files)
    get_filename_component(_folder "${_file}" DIRECTORY)
    string(REPLACE "/" "\\" _windows_file "${_file}")
    string(REPLACE "/" "\\" _windows_folder "${_folder}")
    if(NOT _folder STREQUAL _current_folder)
        if(_folder STREQUAL "")
            string(APPEND _install "  SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND _install "  SetOutPath \"$INSTDIR\\${_windows_folder}\"\n")
        endif()
        set(_current_folder "${_folder}")
        # Every folder up to the top, to be removed once empty.
        while(NOT _folder STREQUAL "")
            list(APPEND _folders "${_folder}")
            get_filename_component(_folder "${_folder}" DIRECTORY)
        endwhile()
    endif()
    string(APPEND _install "  File \"${CPACK_TEMPORARY_DIRECTORY}/${_file}\"\n")
    string(APPEND _remove "  Delete \"$INSTDIR\\${_windows_file}\"\n")
endforeach()
string(APPEND _install "  SetOutPath \"$INSTDIR\"\n")
# Deepest first: a folder is empty only once those inside it are gone.
list(REMOVE_DUPLICATES _folders)
list(SORT _folders ORDER DESCENDING)
foreach(_folder IN LISTS _folders)
    string(REPLACE "/" "\\" _windows_folder "${_folder}")
    string(APPEND _remove "  RMDir \"$INSTDIR\\${_windows_folder}\"\n")
endforeach()
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/installer-files.nsh "${_install}")
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/uninstaller-files.nsh "${_remove}")
