# The maker's web site. It is shown in the About window and opened as http://<host> when clicked,
# so it must stay a bare host name: anything else (a scheme, a path, spaces, quotes) could turn the
# request into one for a local file or a command line.
set(SiteAddress "tiveron.example.org" CACHE STRING "Host name of the maker's web site (no scheme, no path)")

set(_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
string(LENGTH "${SiteAddress}" _length)
if(NOT SiteAddress MATCHES "^${_label}(\\.${_label})*$" OR _length GREATER 253)
    message(FATAL_ERROR
        "SiteAddress must be a plain host name such as tiveron.example.org "
        "(letters, digits, hyphens and dots; no scheme, port or path), not '${SiteAddress}'")
endif()
unset(_label)
unset(_length)
