# The program's icon: one PNG per size in TIVERON_ICON_SIZES, drawn from the SVG by
# share/icons/generate-icons.sh, laid out as the freedesktop hicolor theme wants them.
set(TIVERON_HICOLOR_DIR ${PROJECT_SOURCE_DIR}/share/icons/hicolor)

# tiveron_add_icon_resource(<target> <resource prefix>)
# Embeds the images in <target> under <prefix>, one file per size named <size>.png: the folder
# from which the window icon is made. Beside each image go its pixels ready to show
# (<size>.pixels), written at build time by tiveron_icon_pixels and stored uncompressed, so that
# start-up neither decodes PNG nor looks for image plugins (src/forms/include/main_icon.h). A build for
# another machine cannot run the tool and carries the PNG images alone.
function(tiveron_add_icon_resource target prefix)
    string(MAKE_C_IDENTIFIER "${target}${prefix}" name)
    set(images)
    set(pixels)
    foreach(size IN LISTS TIVERON_ICON_SIZES)
        set(png ${TIVERON_HICOLOR_DIR}/${size}x${size}/apps/${TIVERON_APP_ID}.png)
        set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${size}.png)
        list(APPEND images ${png})
        if(TARGET tiveron_icon_pixels)
            set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}/${size}.pixels)
            add_custom_command(OUTPUT ${out}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${name}
                COMMAND tiveron_icon_pixels ${png} ${out}
                DEPENDS tiveron_icon_pixels ${png}
                COMMENT "Icon pixels ${size}x${size} for ${target}"
                VERBATIM)
            list(APPEND pixels ${out})
        endif()
    endforeach()
    qt_add_resources(${target} ${name} PREFIX ${prefix} FILES ${images})
    if(pixels)
        # Compressed, they would have to be unpacked at start-up: they are read in place.
        qt_add_resources(${target} ${name}_pixels PREFIX ${prefix} BASE ${CMAKE_CURRENT_BINARY_DIR}/${name}
            FILES ${pixels} OPTIONS -no-compress)
    endif()
endfunction()
