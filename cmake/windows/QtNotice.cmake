# The notice for the Windows Qt packed with the program (licenses\Qt.txt), written from the record
# that scripts/windows-qt.sh keeps in the Qt it makes (windows-qt-record.txt): which sources, at
# which versions and checksums, with which patches, compiler and options. The notice quotes the
# record's lines as they are (but for a date), so it names what the record names and nothing else.
#   tiveron_qt_notice_from_record(<record> <template> <output>)
function(tiveron_qt_notice_from_record record template output)
    file(STRINGS ${record} _lines ENCODING UTF-8)
    set(TIVERON_QT_RECORD "")
    set(_patches "")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^#" OR NOT _line MATCHES "^([a-z0-9-]+): (.*)$")
            continue()
        endif()
        set(_key ${CMAKE_MATCH_1})
        set(_value "${CMAKE_MATCH_2}")
        # A record of a Qt made before the script kept dates out of what it makes ends with the
        # day it was made, which says nothing of what it was made from; the package holds no date.
        if(_key STREQUAL "made")
            continue()
        endif()
        string(APPEND TIVERON_QT_RECORD "    ${_line}\n")
        if(_key STREQUAL "patch" AND _value MATCHES "^([^ ]+) ")
            list(APPEND _patches ${CMAKE_MATCH_1})
        elseif(_key STREQUAL "qtbase-source" OR _key STREQUAL "qttools-source")
            set(_${_key} "${_value}")
        endif()
    endforeach()
    foreach(_source qtbase-source qttools-source)
        if(NOT DEFINED _${_source})
            message(FATAL_ERROR "${record} names no ${_source}: it is no record of scripts/windows-qt.sh")
        endif()
    endforeach()
    # "Debian <source package> <version>", or the stand-in for qttools: a release tag of Qt's own
    # repository.
    foreach(_source qtbase qttools)
        set(_value "${_${_source}-source}")
        if(_value MATCHES "^Debian ([^ ]+) ([^ ]+)$")
            set(_package ${CMAKE_MATCH_1})
            set(_version ${CMAKE_MATCH_2})
            string(REPLACE "+" "%2B" _url_version ${_version})
            string(REPLACE "~" "%7E" _url_version ${_url_version})
            set(_where "      Debian's source package ${_package}, version ${_version}\n"
                "      https://snapshot.debian.org/package/${_package}/${_url_version}/\n"
                "      (apt-get source ${_package}=${_version})")
        elseif(_value MATCHES "^stand-in ([^ ]+) \\(qttools tag ([^ ,]+), commit ([0-9a-f]+)\\)")
            set(_where "      Qt's own qttools repository, tag ${CMAKE_MATCH_2} (commit ${CMAKE_MATCH_3}),\n"
                "      https://code.qt.io/cgit/qt/qttools.git/tag/?h=${CMAKE_MATCH_2}\n"
                "      packed by git archive as ${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "${record}: cannot read its ${_source}-source \"${_value}\"")
        endif()
        string(TOUPPER ${_source} _upper)
        string(CONCAT TIVERON_QT_${_upper}_WHERE ${_where})
    endforeach()
    if(_patches)
        list(JOIN _patches ", " TIVERON_QT_PATCH_NAMES)
    else()
        set(TIVERON_QT_PATCH_NAMES "none")
    endif()
    string(REGEX REPLACE "\\.[0-9]+$" "" TIVERON_QT_SERIES ${Qt6_VERSION})
    set(TIVERON_QT_STYLE_DLL ${TIVERON_QT_STYLE_DLL})
    configure_file(${template} ${output} @ONLY)
endfunction()
