# The version as the About window writes it, from the project's version and TIVERON_RELEASE_DATE:
# 2.1.7 released on 2012-03-09 reads "2.107 (09.03.2012)", the patch in two digits after the minor
# version and the day as Russian readers write dates.
if(NOT TIVERON_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "TIVERON_RELEASE_DATE \"${TIVERON_RELEASE_DATE}\" is not a date written YYYY-MM-DD")
endif()
set(_day "${CMAKE_MATCH_3}.${CMAKE_MATCH_2}.${CMAKE_MATCH_1}")

if(PROJECT_VERSION_PATCH GREATER 99)
    message(FATAL_ERROR "The About window's version has two digits for the patch, not ${PROJECT_VERSION_PATCH}")
endif()
if(PROJECT_VERSION_PATCH LESS 10)
    set(_patch "0${PROJECT_VERSION_PATCH}")
else()
    set(_patch "${PROJECT_VERSION_PATCH}")
endif()

set(TIVERON_ABOUT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}${_patch} (${_day})")
unset(_day)
unset(_patch)
