# The program's icon: one PNG per size in TIVERON_ICON_SIZES, drawn from the SVG by
# share/icons/generate-icons.sh, laid out as the freedesktop hicolor theme wants them.
set(TIVERON_HICOLOR_DIR ${PROJECT_SOURCE_DIR}/share/icons/hicolor)

# tiveron_add_icon_resource(<target> <resource prefix>)
# Embeds the images in <target> under <prefix>, one file per size named <size>.png: the folder
# from which the window icon is made.
function(tiveron_add_icon_resource target prefix)
    set(images)
    foreach(size IN LISTS TIVERON_ICON_SIZES)
        set(png ${TIVERON_HICOLOR_DIR}/${size}x${size}/apps/${TIVERON_APP_ID}.png)
        set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${size}.png)
        list(APPEND images ${png})
    endforeach()
    string(MAKE_C_IDENTIFIER "${target}${prefix}" name)
    qt_add_resources(${target} ${name} PREFIX ${prefix} FILES ${images})
endfunction()
