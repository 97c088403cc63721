# What `cmake --install` puts on a desktop and how CPack packs it for Debian: the program, the
# application library and the web view module in a private library folder that the program
# finds through its run path, the desktop entry, the icons and the AppStream metadata. Nothing
# of the sandbox, the tests or the benches is installed.

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_icon_source ${_packaging}/icons/${NORVIK_APP_ID}.svg)
set(NORVIK_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set_target_properties(norvik PROPERTIES INSTALL_RPATH "$ORIGIN/${NORVIK_MODULE_DIR_FROM_PROGRAM}")
set_target_properties(norvik_app norvik_webview PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS norvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS norvik_app norvik_webview LIBRARY DESTINATION ${NORVIK_PRIVATE_LIBDIR})

# The icon theme's fixed sizes, drawn at build time from the one scalable source.
add_executable(norvik_render_icon ${_packaging}/render_icon.cpp)
target_link_libraries(norvik_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(_icon_theme ${CMAKE_BINARY_DIR}/icons/hicolor)
set(_icon_pngs)
foreach(_size IN LISTS NORVIK_ICON_SIZES)
    list(APPEND _icon_pngs ${_icon_theme}/${_size}x${_size}/apps/${NORVIK_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
    COMMAND norvik_render_icon ${_icon_source} ${_icon_theme} ${NORVIK_APP_ID}
            ${NORVIK_ICON_SIZES}
    DEPENDS norvik_render_icon ${_icon_source}
    COMMENT "Drawing the application icon at ${NORVIK_ICON_SIZES} px" VERBATIM)
add_custom_target(norvik_icons ALL DEPENDS ${_icon_pngs})

install(DIRECTORY ${_icon_theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${_icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_packaging}/${NORVIK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${NORVIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvik)
set(CPACK_PACKAGE_VENDOR Norvik)
set(CPACK_PACKAGE_CONTACT "Norvik <support@norvik.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Norvik business-messaging service")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A shared inbox of WhatsApp and Instagram conversations with AI-drafted replies, bulk and "
    "scheduled sending, campaigns, contacts, delivery reports and analytics, on the hosted "
    "Norvik service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://norvik.app/)
# The libraries it links are found by shlibdeps; what it loads at run time is named here: the
# image-format and SVG plug-ins, WebEngine's helper process, and a Secret Service keyring for the
# session. Without a colour emoji font, emoji in messages draw as boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS qt6-image-formats-plugins libqt6svg6
    libqt6webenginecore6-bin "gnome-keyring | libkf5wallet-bin | keepassxc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-wayland")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

if(NORVIK_BUILD_TESTS)
    # The program's launch behaviour is tested against the program itself.
    if(TARGET tst_program_launch)
        add_dependencies(tst_program_launch norvik)
        target_compile_definitions(tst_program_launch PRIVATE
            NORVIK_PROGRAM="$<TARGET_FILE:norvik>" NORVIK_VERSION="${PROJECT_VERSION}")
    endif()

    set(_tests ${CMAKE_SOURCE_DIR}/tests/package)
    add_test(NAME package_metadata
        COMMAND bash ${_tests}/check_metadata.sh ${_packaging} ${NORVIK_APP_ID} ${PROJECT_VERSION})
    add_test(NAME package_install
        COMMAND bash ${_tests}/install_package.sh ${CMAKE_BINARY_DIR} ${NORVIK_APP_ID}
                ${PROJECT_VERSION})
    add_test(NAME package_configure_without_assets
        COMMAND bash ${_tests}/configure_without_assets.sh ${CMAKE_SOURCE_DIR}
                ${CMAKE_BINARY_DIR}/configure-without-assets)
    set_tests_properties(package_metadata package_install package_configure_without_assets
        PROPERTIES LABELS package TIMEOUT 300)
endif()
