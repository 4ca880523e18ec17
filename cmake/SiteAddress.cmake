# The maker's web site. It is shown in the About window and opened as http://<host> when clicked,
# so it must stay a bare host name: anything else (a scheme, a path, spaces, quotes) could turn the
# request into one for a local file or a command line.
include(${CMAKE_CURRENT_LIST_DIR}/SiteAddressCheck.cmake)

set(SiteAddress "tiveron.example.org" CACHE STRING "Host name of the maker's web site (no scheme, no path)")
tiveron_check_site_address("${SiteAddress}" _reason)
if(_reason)
    message(FATAL_ERROR "SiteAddress ${_reason}")
endif()
unset(_reason)
