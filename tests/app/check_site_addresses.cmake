# Which SiteAddress values configuring refuses: the check itself over a table of values.
#   cmake -P check_site_addresses.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SiteAddressCheck.cmake)

string(REPEAT "a" 64 long_label)
string(REPEAT "a" 63 longest_label)
# <refused|accepted> <value>, as pairs; a value may be empty.
set(cases
    refused "http://x"
    refused "file:///etc/passwd"
    refused "a b"
    refused "x/../y"
    refused "\"quoted\""
    refused "-rf"
    refused ""
    # Names the URL toolkit reads as IPv4 addresses: a different host than the one shown.
    refused "1234"
    refused "127.1"
    refused "1.0x7f"
    # A label over 63 characters makes the whole URL invalid.
    refused "${long_label}.example.org"
    accepted "tiveron.example.org"
    accepted "${longest_label}.example.org"
    accepted "x-1.example.org"
    refused "x-.example.org")

set(wrong 0)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 2)
    math(EXPR value_at "${at} + 1")
    list(GET cases ${at} expect)
    list(GET cases ${value_at} value)
    tiveron_check_site_address("${value}" reason)
    if(expect STREQUAL "refused" AND NOT reason)
        message(SEND_ERROR "'${value}' was accepted")
        math(EXPR wrong "${wrong} + 1")
    elseif(expect STREQUAL "accepted" AND reason)
        message(SEND_ERROR "'${value}' was refused: ${reason}")
        math(EXPR wrong "${wrong} + 1")
    endif()
endforeach()
math(EXPR checked "(${last} + 1) / 2")
if(wrong GREATER 0)
    message(FATAL_ERROR "${wrong} of ${checked} SiteAddress values judged wrongly")
endif()
message(STATUS "${checked} SiteAddress values judged as expected")
