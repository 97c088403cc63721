# Fonts and line icons, taken from the npm packages in resources/vendor (installed by
# scripts/bootstrap.sh) and compiled into norvik_app as the resource tree :/norvik/.
# Only the weights the type scale uses and the icons the screens use are taken; each
# family's licence travels with it.

set(NORVIK_VENDOR_MODULES ${CMAKE_SOURCE_DIR}/resources/vendor/node_modules CACHE PATH
    "The npm packages that the fonts and icons are taken from")
set(_vendor ${NORVIK_VENDOR_MODULES})
set(_gf ${_vendor}/@expo-google-fonts)

# family-dir | file stem | weights
set(NORVIK_FONTS
    "fraunces|Fraunces|500Medium,600SemiBold,700Bold"
    "plus-jakarta-sans|PlusJakartaSans|400Regular,500Medium,600SemiBold,700Bold,800ExtraBold"
    "jetbrains-mono|JetBrainsMono|400Regular,500Medium,700Bold"
    "tajawal|Tajawal|400Regular,500Medium,700Bold"
    "amiri|Amiri|400Regular,700Bold")

# Icons named by the screens (lucide names). Add a name here to make it available.
set(NORVIK_ICONS
    activity archive arrow-left arrow-right arrow-up-down at-sign badge-check bell book-open bot
    bot-message-square briefcase building-2 calendar calendar-clock calendar-days camera
    chart-bar chart-column chart-line chart-pie check chevron-down chevron-left chevron-right
    chevron-up circle circle-alert circle-check circle-dollar-sign circle-help circle-pause
    circle-stop circle-user circle-x clipboard-list clock cloud-off contact copy download
    ellipsis ellipsis-vertical external-link eye eye-off file file-archive file-audio file-image
    file-spreadsheet file-text file-video filter flask-conical forward globe hand hash headset heart history
    hourglass house image image-off image-plus inbox info key languages layers layout-dashboard link link-2
    list list-checks loader-circle lock log-out mail map-pin megaphone menu message-circle
    message-square message-square-text messages-square mic minus moon music package
    panel-left-close panel-left-open paperclip pause pencil phone play plus qr-code radio
    receipt refresh-cw repeat reply rotate-ccw save scroll-text search search-x send send-horizontal
    settings shield-check shopping-bag sliders-horizontal smartphone sparkles square square-pen
    star store sun tag timer trash trash-2 trending-up triangle-alert truck undo-2 unlink upload
    user user-plus user-round users users-round video wand-sparkles webhook x zap)

set(_files)
set(_fonts)
if(EXISTS ${_gf}/fraunces AND EXISTS ${_vendor}/lucide-static/icons)
    foreach(_entry IN LISTS NORVIK_FONTS)
        string(REPLACE "|" ";" _parts "${_entry}")
        list(GET _parts 0 _dir)
        list(GET _parts 1 _stem)
        list(GET _parts 2 _weights)
        string(REPLACE "," ";" _weights "${_weights}")
        foreach(_w IN LISTS _weights)
            set(_src ${_gf}/${_dir}/${_w}/${_stem}_${_w}.ttf)
            set_source_files_properties(${_src} PROPERTIES QT_RESOURCE_ALIAS fonts/${_stem}_${_w}.ttf)
            list(APPEND _fonts ${_src})
        endforeach()
        set(_lic ${_gf}/${_dir}/LICENSE_FONT)
        set_source_files_properties(${_lic} PROPERTIES QT_RESOURCE_ALIAS fonts/OFL-${_stem}.txt)
        list(APPEND _files ${_lic})
    endforeach()
    foreach(_icon IN LISTS NORVIK_ICONS)
        set(_src ${_vendor}/lucide-static/icons/${_icon}.svg)
        if(NOT EXISTS ${_src})
            message(FATAL_ERROR "resources: icon '${_icon}' is not in lucide-static")
        endif()
        set_source_files_properties(${_src} PROPERTIES QT_RESOURCE_ALIAS icons/${_icon}.svg)
        list(APPEND _files ${_src})
    endforeach()
    set_source_files_properties(${_vendor}/lucide-static/LICENSE
        PROPERTIES QT_RESOURCE_ALIAS icons/LICENSE-lucide.txt)
    list(APPEND _files ${_vendor}/lucide-static/LICENSE)
    qt_add_resources(norvik_app norvik_assets PREFIX /norvik BIG_RESOURCES FILES ${_files})
    # Stored uncompressed, so the font database reads the faces in place at start-up instead
    # of inflating a few megabytes first.
    qt_add_resources(norvik_app norvik_fonts PREFIX /norvik BIG_RESOURCES
                     OPTIONS --no-compress FILES ${_fonts})
else()
    # Built without them, the program would start with no icons and stand-in typefaces.
    message(FATAL_ERROR "resources: the fonts and icons are missing from ${_vendor}. "
                        "Run scripts/bootstrap.sh (it installs them with npm), then configure "
                        "again.")
endif()
