# `cmake --install`: the program in bin/, its read-only data folder in share/cueplay/ (the
# settings template, room for skins, the example module), a desktop entry and icons in the
# freedesktop places, the manual page made from the help texts, and kiosk start-up examples.
# The program finds its data folder from its own location, so any prefix works and an installed
# tree can be moved.
include(GNUInstallDirs)

set(CUEPLAY_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/cueplay")
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
    # Fixed folders cannot move with the prefix; the program then looks where they were put.
    set(cueplay_data_from_bin "${CMAKE_INSTALL_FULL_DATADIR}/cueplay")
else()
    file(RELATIVE_PATH cueplay_data_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CUEPLAY_DATA_DESTINATION}")
endif()
target_compile_definitions(cueplay_platform_storage PRIVATE CUEPLAY_DATA_FROM_BIN="${cueplay_data_from_bin}"
    CUEPLAY_DATA_INSTALLED="${CMAKE_INSTALL_FULL_DATADIR}/cueplay")

set(CUEPLAY_PACKAGING_DIR "${PROJECT_BINARY_DIR}/packaging")

# Icons: the SVG is the source; the fixed sizes that menus and docks ask for are drawn from it.
find_program(CUEPLAY_FFMPEG ffmpeg REQUIRED)
set(cueplay_icon_svg "${PROJECT_SOURCE_DIR}/packaging/cueplay.svg")
set(cueplay_icon_sizes 16 32 48 64 128 256)
set(cueplay_icons "")
foreach(size IN LISTS cueplay_icon_sizes)
    set(png "${CUEPLAY_PACKAGING_DIR}/icons/${size}x${size}/cueplay.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CUEPLAY_PACKAGING_DIR}/icons/${size}x${size}"
        COMMAND ${CUEPLAY_FFMPEG} -nostdin -hide_banner -loglevel error -y -width ${size} -height ${size}
            -i "${cueplay_icon_svg}" -frames:v 1 "${png}"
        DEPENDS "${cueplay_icon_svg}"
        COMMENT "Drawing the ${size}x${size} application icon"
        VERBATIM)
    list(APPEND cueplay_icons "${png}")
endforeach()

# The manual page, from `cueplay --help` and every command's `--help`.
set(cueplay_manual "${CUEPLAY_PACKAGING_DIR}/man/cueplay.1")
add_custom_command(OUTPUT "${cueplay_manual}" "${cueplay_manual}.gz"
    COMMAND ${CMAKE_COMMAND} "-DCUEPLAY=$<TARGET_FILE:cueplay>" "-DOUTPUT=${cueplay_manual}"
        "-DVERSION=${PROJECT_VERSION}" -P "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
    DEPENDS cueplay "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
    COMMENT "Writing the manual page from the help texts"
    VERBATIM)
add_custom_target(cueplay_desktop_files ALL DEPENDS ${cueplay_icons} "${cueplay_manual}")

install(TARGETS cueplay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/packaging/cueplay.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS cueplay_icon_sizes)
    install(FILES "${CUEPLAY_PACKAGING_DIR}/icons/${size}x${size}/cueplay.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES "${cueplay_manual}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example module as a content host, and a development site that offers it, so a new machine
# can be tried out before the real content host and Moodle site are set up.
install(DIRECTORY "${EXAMPLE_CONTENT_HOST}/" DESTINATION ${CUEPLAY_DATA_DESTINATION}/examples/content-host)
install(FILES "${PROJECT_SOURCE_DIR}/examples/devserver-seed.json" DESTINATION ${CUEPLAY_DATA_DESTINATION}/examples)
# The two skins the build draws, packed, and the folders they are packed from, for a deployer to
# start a brand of their own from. The default skin also goes into the skins folder (below).
install(FILES ${CUEPLAY_SKIN_BUNDLES} DESTINATION ${CUEPLAY_DATA_DESTINATION}/examples/skins)
foreach(skin_name IN LISTS CUEPLAY_SKINS)
    install(DIRECTORY "${PROJECT_BINARY_DIR}/skins/${skin_name}/" DESTINATION
        ${CUEPLAY_DATA_DESTINATION}/examples/skins/${skin_name} PATTERN ".draw" EXCLUDE)
endforeach()

# What depends on the prefix the tree is installed under (the program's path in the desktop
# entries, where the settings are kept) is settled at install time, when the prefix is known.
install(CODE "
set(CUEPLAY_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(CUEPLAY_STAGE_DIR \"${CUEPLAY_PACKAGING_DIR}/install\")
set(CUEPLAY_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(CUEPLAY_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(CUEPLAY_DEFAULT_SKIN \"${CUEPLAY_SKIN_DATA}/skins/default.bundle\")
")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallPrefixed.cmake")

if(CUEPLAY_BUILD_TESTS)
    # An install into a temporary prefix, checked from there; and the Debian package, its control
    # file, and the package unpacked into a throwaway root and run.
    add_test(NAME install_prefix COMMAND ${CMAKE_COMMAND} "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
        "-DWORK=${PROJECT_BINARY_DIR}/install-check" "-DVERSION=${PROJECT_VERSION}"
        -P "${PROJECT_SOURCE_DIR}/cmake/CheckInstall.cmake")
    add_test(NAME package_deb COMMAND ${CMAKE_COMMAND} "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
        "-DWORK=${PROJECT_BINARY_DIR}/package-check" "-DVERSION=${PROJECT_VERSION}" "-DCPACK=${CMAKE_CPACK_COMMAND}"
        -P "${PROJECT_SOURCE_DIR}/cmake/CheckPackage.cmake")
    set_tests_properties(install_prefix package_deb PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
