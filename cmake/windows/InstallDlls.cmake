# Install-time script (cmake/WindowsPackaging.cmake): copies the DLLs that the given programs and
# plugins load, and the DLLs those load in turn, from the given folders into DESTINATION.
# Windows' own DLLs are found in none of the folders and stay out; a Qt or compiler DLL that is
# not found stops the install, as the program would not start without it.
#   PROGRAMS     the .exe and plugin .dll files
#   FOLDERS      where to look for their DLLs, first match wins
#   DESTINATION  the program's folder in the install tree
#   OBJDUMP      MinGW's objdump, which lists a PE file's imports; without it (MSVC) CMake's own
#                reader does the work
cmake_policy(VERSION 3.25)

if(OBJDUMP)
    # file(GET_RUNTIME_DEPENDENCIES) reads PE files too, but folds the DLL names to lower case
    # and then cannot find Qt6Core.dll on a case-sensitive file system, as when cross-building.
    set(pending ${PROGRAMS})
    set(found)
    set(missing)
    while(pending)
        list(POP_FRONT pending file)
        # In the C locale: objdump says "DLL Name" in the user's language (in ru_RU.UTF-8 "Имя DLL",
        # and then no DLL at all was found and the package went without Qt's).
        execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C ${OBJDUMP} -p ${file}
            OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
        # Every Windows program and DLL loads some (KERNEL32.dll at least): none read means the
        # listing was not understood.
        if(NOT imports)
            message(FATAL_ERROR "objdump -p ${file} lists no DLLs that it loads")
        endif()
        foreach(import IN LISTS imports)
            string(REGEX REPLACE "^DLL Name: (.+)$" "\\1" name "${import}")
            set(path)
            foreach(folder IN LISTS FOLDERS)
                if(EXISTS "${folder}/${name}")
                    set(path "${folder}/${name}")
                    break()
                endif()
            endforeach()
            if(NOT path)
                list(APPEND missing ${name})
            elseif(NOT path IN_LIST found)
                list(APPEND found ${path})
                list(APPEND pending ${path})
            endif()
        endforeach()
    endwhile()
else()
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES ${PROGRAMS}
        DIRECTORIES ${FOLDERS}
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        POST_EXCLUDE_REGEXES "[Ss]ystem32"
        RESOLVED_DEPENDENCIES_VAR found
        UNRESOLVED_DEPENDENCIES_VAR missing)
endif()
list(FILTER missing INCLUDE REGEX "^([Qq]t6|lib)")
if(missing)
    list(REMOVE_DUPLICATES missing)
    message(FATAL_ERROR "DLLs of the program not found in ${FOLDERS}: ${missing}")
endif()
file(INSTALL ${found} DESTINATION "${DESTINATION}")
