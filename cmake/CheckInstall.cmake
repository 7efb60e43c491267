# The install test: `cmake --install` into a temporary prefix, then what a deployer relies on is
# checked on the installed tree itself: the layout, the desktop entries, icons and manual page,
# the program running from there (version, lint, a headless run of the example module), its data
# folder found from its own location (also through a link and after the tree is moved), and a
# second install that keeps the settings a deployer wrote.
#   cmake -DBUILD_DIR=... -DWORK=... -DVERSION=... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/InstalledChecks.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(prefix "${WORK}/prefix")
cueplay_expect("cmake --install into a temporary prefix"
    COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

foreach(file bin/cueplay share/cueplay/config.txt share/cueplay/examples/devserver-seed.json
        share/cueplay/examples/content-host/assetbundles/bundles_data.xml
        share/cueplay/examples/content-host/assetbundles/returnfilter share/applications/cueplay.desktop
        share/icons/hicolor/scalable/apps/cueplay.svg share/man/man1/cueplay.1.gz
        share/cueplay/kiosk/cueplay-kiosk.desktop share/cueplay/kiosk/cueplay-kiosk.service)
    if(NOT EXISTS "${prefix}/${file}")
        message(FATAL_ERROR "the install has no ${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${prefix}/share/cueplay/skins")
    message(FATAL_ERROR "the install has no skins folder in its data folder")
endif()
file(READ "${prefix}/share/cueplay/config.txt" config)
if(NOT config MATCHES "(^|\n)moodle-url: [^\n]+\n" OR NOT config MATCHES "(^|\n)content-host-url: [^\n]+\n")
    message(FATAL_ERROR "the installed config.txt is not a settings template:\n${config}")
endif()

# Icons: a PNG of each size in its hicolor folder (the width and height are in the IHDR chunk).
foreach(size 16 32 48 64 128 256)
    set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/cueplay.png")
    if(NOT EXISTS "${png}")
        message(FATAL_ERROR "the install has no ${size}x${size} icon")
    endif()
    file(READ "${png}" header LIMIT 24 HEX)
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex_size}" 2 -1 hex_size)
    string(LENGTH "${hex_size}" digits)
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    set(dimension "${zeros}${hex_size}")
    string(TOLOWER "89504e470d0a1a0a0000000d49484452${dimension}${dimension}" expected)
    if(NOT header STREQUAL expected)
        message(FATAL_ERROR "${png} is not a ${size}x${size} PNG (header ${header})")
    endif()
endforeach()
message(STATUS "ok: icons")

# Desktop entries: valid by the freedesktop rules, and starting the installed program.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (the desktop-file-utils package; run scripts/setup.sh)")
endif()
foreach(entry share/applications/cueplay.desktop share/cueplay/kiosk/cueplay-kiosk.desktop)
    cueplay_expect("${entry} is a valid desktop entry" COMMAND "${DESKTOP_FILE_VALIDATE}" "${prefix}/${entry}")
    file(READ "${prefix}/${entry}" text)
    string(FIND "${text}" "\nExec=${prefix}/bin/cueplay play" at)
    if(at LESS 0)
        message(FATAL_ERROR "${entry} does not start ${prefix}/bin/cueplay:\n${text}")
    endif()
endforeach()
file(READ "${prefix}/share/cueplay/kiosk/cueplay-kiosk.service" unit)
string(FIND "${unit}" "\nExecStart=${prefix}/bin/cueplay play --fullscreen\n" at)
if(at LESS 0)
    message(FATAL_ERROR "the kiosk unit does not start ${prefix}/bin/cueplay:\n${unit}")
endif()

# The manual page: a section for every command the program lists, and no complaint from groff.
execute_process(COMMAND gzip -dc "${prefix}/share/man/man1/cueplay.1.gz" OUTPUT_VARIABLE manual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed manual page does not decompress")
endif()
execute_process(COMMAND "${prefix}/bin/cueplay" --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "\n  [a-z]+  " listed "${help}")
if(NOT listed)
    message(FATAL_ERROR "cueplay --help lists no commands:\n${help}")
endif()
foreach(line IN LISTS listed)
    string(STRIP "${line}" name)
    string(FIND "${manual}" "\n.SS cueplay ${name}\n" at)
    if(at LESS 0)
        message(FATAL_ERROR "the manual page has no section for 'cueplay ${name}'")
    endif()
endforeach()
file(WRITE "${WORK}/cueplay.1" "${manual}")
execute_process(COMMAND groff -man -Tutf8 -ww -z "${WORK}/cueplay.1" RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff does not take the manual page cleanly (${status}):\n${warnings}")
endif()
message(STATUS "ok: the manual page")

cueplay_check_installed_program("${prefix}" "${WORK}" "${VERSION}")
cueplay_check_data_folder("the installed program reads config.txt in share/cueplay beside its bin/"
    "${prefix}/bin/cueplay" "${prefix}/share/cueplay" "${WORK}")

# Moved as a whole and started through a link from another folder, it still finds its own data.
set(moved "${WORK}/moved")
file(RENAME "${prefix}" "${moved}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
file(CREATE_LINK "${moved}/bin/cueplay" "${WORK}/elsewhere/cueplay" SYMBOLIC)
cueplay_check_data_folder("a moved install started through a link finds its data folder"
    "${WORK}/elsewhere/cueplay" "${moved}/share/cueplay" "${WORK}")

# Installing again (an update) keeps the settings the deployer wrote.
file(WRITE "${moved}/share/cueplay/config.txt" "course-name: The deployer's own course\n")
cueplay_expect("installing again over the same prefix"
    COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${moved}"
    STDOUT "Kept \\(it holds this installation's settings\\)")
file(READ "${moved}/share/cueplay/config.txt" config)
if(NOT config STREQUAL "course-name: The deployer's own course\n")
    message(FATAL_ERROR "installing again replaced the deployer's config.txt:\n${config}")
endif()
message(STATUS "ok: installing again keeps config.txt")
