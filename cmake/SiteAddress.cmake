# The maker's web site. It is shown in the About window and opened as http://<host> when clicked,
# so it must stay a bare host name: anything else (a scheme, a path, spaces, quotes) could turn the
# request into one for a local file or a command line.
set(SiteAddress "tiveron.example.org" CACHE STRING "Host name of the maker's web site (no scheme, no path)")

set(_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
string(LENGTH "${SiteAddress}" _length)
set(_plain_host FALSE)
if(SiteAddress MATCHES "^${_label}(\\.${_label})*$" AND NOT _length GREATER 253)
    set(_plain_host TRUE)
    string(REPLACE "." ";" _labels "${SiteAddress}")
    # A label of more than 63 characters makes the whole URL invalid.
    foreach(_each IN LISTS _labels)
        string(LENGTH "${_each}" _length)
        if(_length GREATER 63)
            set(_plain_host FALSE)
        endif()
    endforeach()
    # Every top-level domain starts with a letter; without one, "1234" or "1.0x7f" is read as an
    # IPv4 address and a host other than the one shown would be opened.
    list(GET _labels -1 _each)
    if(NOT _each MATCHES "^[A-Za-z]")
        set(_plain_host FALSE)
    endif()
endif()
if(NOT _plain_host)
    message(FATAL_ERROR
        "SiteAddress must be a plain host name such as tiveron.example.org "
        "(letters, digits, hyphens and dots, labels of up to 63 characters, the last one starting "
        "with a letter; no scheme, port or path), not '${SiteAddress}'")
endif()
unset(_label)
unset(_length)
unset(_plain_host)
unset(_labels)
unset(_each)
