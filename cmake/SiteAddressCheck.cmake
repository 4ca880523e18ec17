# tiveron_check_site_address(<value> <out-var>)
# Sets <out-var> to why <value> is not a plain host name that opens as http://<value>, or to an
# empty string when it is one. Usable in scripts (cmake -P) too; tests/app checks it over a table.
function(tiveron_check_site_address value out)
    set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
    string(LENGTH "${value}" length)
    set(plain FALSE)
    if(value MATCHES "^${label}(\\.${label})*$" AND NOT length GREATER 253)
        set(plain TRUE)
        string(REPLACE "." ";" labels "${value}")
        # A label of more than 63 characters makes the whole URL invalid.
        foreach(each IN LISTS labels)
            string(LENGTH "${each}" length)
            if(length GREATER 63)
                set(plain FALSE)
            endif()
        endforeach()
        # Every top-level domain starts with a letter; without one, "1234" or "1.0x7f" is read as an
        # IPv4 address and a host other than the one shown would be opened.
        list(GET labels -1 each)
        if(NOT each MATCHES "^[A-Za-z]")
            set(plain FALSE)
        endif()
    endif()
    if(plain)
        set(${out} "" PARENT_SCOPE)
    else()
        set(${out}
            "must be a plain host name such as tiveron.example.org (letters, digits, hyphens and dots, labels of up to 63 characters, the last one starting with a letter; no scheme, port or path), not '${value}'"
            PARENT_SCOPE)
    endif()
endfunction()
