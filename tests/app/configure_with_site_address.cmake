# Configures the whole project into a scratch folder with one SiteAddress value and checks that
# configuring fails with the host-name message (EXPECT=refused) or succeeds with the value in the
# program (EXPECT=accepted).
#   cmake -DSOURCE_DIR=... -DSCRATCH_DIR=... -DGENERATOR=... -DEXPECT=refused|accepted
#         -DVALUE=<SiteAddress> -P configure_with_site_address.cmake
foreach(required SOURCE_DIR SCRATCH_DIR GENERATOR EXPECT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${SCRATCH_DIR}" -G "${GENERATOR}"
            -DBUILD_TESTING=OFF "-DSiteAddress=${VALUE}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(EXPECT STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "SiteAddress '${VALUE}' was accepted:\n${output}")
    endif()
    if(NOT output MATCHES "SiteAddress must be a plain host name")
        message(FATAL_ERROR "configuring failed, but not on SiteAddress '${VALUE}':\n${output}")
    endif()
elseif(EXPECT STREQUAL "accepted")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "SiteAddress '${VALUE}' was refused:\n${output}")
    endif()
    file(READ "${SCRATCH_DIR}/src/app/build_info.h" code)
    string(FIND "${code}" "SiteAddress[] = \"${VALUE}\";" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the program does not get SiteAddress '${VALUE}':\n${code}")
    endif()
else()
    message(FATAL_ERROR "EXPECT must be refused or accepted, not '${EXPECT}'")
endif()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
