# Runs inside `cmake --install` (and the package build's staging install), when the prefix is
# known: writes the desktop entries with the installed program's path and puts the settings where
# they survive. Expects CUEPLAY_SOURCE_DIR, CUEPLAY_STAGE_DIR, CUEPLAY_BINDIR and CUEPLAY_DATADIR.

# The prefix as given, but without a trailing slash ("--prefix /usr/" is /usr).
string(REGEX REPLACE "(.)/+$" "\\1" normal_prefix "${CMAKE_INSTALL_PREFIX}")
function(cueplay_full out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${normal_prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
cueplay_full(bindir "${CUEPLAY_BINDIR}")
cueplay_full(datadir "${CUEPLAY_DATADIR}")
set(exe "${bindir}/cueplay")
set(data "${datadir}/cueplay")
if(exe MATCHES "[\n\r]")
    message(FATAL_ERROR "cueplay cannot be installed under a path with a line break in it")
endif()

# The program's path as the first word of a desktop entry's Exec line: quoted when it holds a
# reserved character, then escaped once more because the value is a desktop-entry string.
set(desktop_exec "${exe}")
if(desktop_exec MATCHES "[^A-Za-z0-9/._+-]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" desktop_exec "${desktop_exec}")
    set(desktop_exec "\"${desktop_exec}\"")
    string(REPLACE "\\" "\\\\" desktop_exec "${desktop_exec}")
endif()
string(REPLACE "%" "%%" desktop_exec "${desktop_exec}")
# ... and as the first word of a systemd ExecStart line.
set(unit_exec "${exe}")
if(unit_exec MATCHES "[^A-Za-z0-9/._+-]")
    string(REGEX REPLACE "([\"\\\\])" "\\\\\\1" unit_exec "${unit_exec}")
    set(unit_exec "\"${unit_exec}\"")
endif()
string(REPLACE "%" "%%" unit_exec "${unit_exec}")
string(REPLACE "$" "$$" unit_exec "${unit_exec}")

# One staging folder per destination, so that two installs running at once (a test, a package
# build) never hand each other their files.
string(MD5 destination_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(stage "${CUEPLAY_STAGE_DIR}/${destination_key}")
set(CUEPLAY_EXEC "${desktop_exec}")
# TryExec is a plain path, only escaped as a desktop-entry string.
string(REPLACE "\\" "\\\\" CUEPLAY_TRYEXEC "${exe}")
configure_file("${CUEPLAY_SOURCE_DIR}/packaging/cueplay.desktop.in" "${stage}/cueplay.desktop" @ONLY)
configure_file("${CUEPLAY_SOURCE_DIR}/packaging/kiosk/cueplay-kiosk.desktop.in" "${stage}/cueplay-kiosk.desktop"
    @ONLY)
set(CUEPLAY_EXEC "${unit_exec}")
configure_file("${CUEPLAY_SOURCE_DIR}/packaging/kiosk/cueplay-kiosk.service.in" "${stage}/cueplay-kiosk.service"
    @ONLY)
file(INSTALL "${stage}/cueplay.desktop" DESTINATION "${datadir}/applications")
file(INSTALL "${stage}/cueplay-kiosk.desktop" "${stage}/cueplay-kiosk.service" DESTINATION "${data}/kiosk")

# The settings and skins are the deployer's: a system-wide install (prefix /usr, the Debian
# package among them) keeps them in /etc/cueplay, where the package manager leaves edits alone,
# and links them into the data folder; any other prefix keeps them in the data folder itself.
# An existing config.txt is never replaced.
if(normal_prefix STREQUAL "/usr")
    set(keep "/etc/cueplay")
else()
    set(keep "${data}")
endif()
set(config "$ENV{DESTDIR}${keep}/config.txt")
if(EXISTS "${config}" OR IS_SYMLINK "${config}")
    message(STATUS "Kept (it holds this installation's settings): ${config}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${config}")
else()
    file(INSTALL "${CUEPLAY_SOURCE_DIR}/packaging/config.txt" DESTINATION "${keep}")
endif()
file(MAKE_DIRECTORY "$ENV{DESTDIR}${keep}/skins")
# The default skin is the program's own and follows it on upgrades; the deployer's skins beside it
# are left alone.
file(INSTALL "${CUEPLAY_DEFAULT_SKIN}" DESTINATION "${keep}/skins")
if(NOT keep STREQUAL data)
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${data}")
    foreach(name config.txt skins)
        set(link "$ENV{DESTDIR}${data}/${name}")
        # Relative, so the tree also works unpacked elsewhere (a chroot, a container image).
        file(RELATIVE_PATH target "${data}" "${keep}/${name}")
        if(EXISTS "${link}" AND NOT IS_SYMLINK "${link}")
            message(STATUS "Kept (it is not the link this install would make): ${link}")
        else()
            message(STATUS "Installing: ${link} -> ${target}")
            file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
        endif()
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
    endforeach()
endif()
