# The package test: builds the Debian package with CPack and checks what a deployer's machine
# would get: a control file whose dependencies are runtime packages only and cover every library
# the program links, settings kept as a conffile in /etc, the files in the freedesktop places;
# then the package unpacked into a throwaway root runs from there, and apt, given a machine with
# nothing installed, finds everything it needs in the distribution's archive.
#   cmake -DBUILD_DIR=... -DWORK=... -DVERSION=... -DCPACK=path/to/cpack -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/InstalledChecks.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
cueplay_expect("cpack -G DEB" COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
file(GLOB debs "${WORK}/cueplay_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages named cueplay_*.deb in ${WORK}, expected one")
endif()
set(deb "${debs}")

function(control_field out field)
    execute_process(COMMAND dpkg-deb --field "${deb}" ${field} OUTPUT_VARIABLE value RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb cannot read the field ${field} of ${deb}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
control_field(package Package)
control_field(version Version)
control_field(depends Depends)
if(NOT package STREQUAL "cueplay" OR NOT version STREQUAL "${VERSION}")
    message(FATAL_ERROR "the package is '${package}' version '${version}', expected cueplay ${VERSION}")
endif()

# The package names in Depends, every alternative included.
string(REGEX REPLACE "\\([^)]*\\)" "" names "${depends}")
string(REGEX REPLACE "[ \t\n]" "" names "${names}")
string(REGEX REPLACE "[,|]" ";" names "${names}")
string(REGEX REPLACE ":[a-z0-9]+(;|$)" "\\1" names "${names}")
foreach(name IN LISTS names)
    if(name MATCHES "-(dev|dbg)$")
        message(FATAL_ERROR "the package depends on the build-time package ${name}:\nDepends: ${depends}")
    endif()
endforeach()
if(NOT "fonts-dejavu-core" IN_LIST names)
    message(FATAL_ERROR "the package does not bring the font it draws with:\nDepends: ${depends}")
endif()
message(STATUS "ok: Depends names runtime packages only: ${depends}")

set(root "${WORK}/root")
cueplay_expect("the package unpacks" COMMAND dpkg-deb --extract "${deb}" "${root}")
cueplay_expect("the package's control files unpack" COMMAND dpkg-deb --control "${deb}" "${WORK}/control")

# Every library the program links is in a package that Depends names: found on this machine as
# the dynamic linker finds it, then asked of dpkg.
execute_process(COMMAND objdump -p "${root}/usr/bin/cueplay" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
string(REGEX MATCHALL "NEEDED +[^ \n]+" needed "${headers}")
if(NOT status EQUAL 0 OR NOT needed)
    message(FATAL_ERROR "objdump lists no libraries for the packaged program")
endif()
execute_process(COMMAND ldconfig -p OUTPUT_VARIABLE cache)
foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^NEEDED +" "" soname "${entry}")
    string(REPLACE "." "\\." soname_pattern "${soname}")
    string(REPLACE "+" "\\+" soname_pattern "${soname_pattern}")
    if(NOT cache MATCHES "\t${soname_pattern} \\([^)\n]*\\) => ([^\n]+)")
        message(FATAL_ERROR "the dynamic linker does not know ${soname}")
    endif()
    # The file itself, not the soname link: ldconfig makes some of those links, and dpkg owns
    # only what a package shipped.
    file(REAL_PATH "${CMAKE_MATCH_1}" loaded)
    get_filename_component(file_name "${loaded}" NAME)
    string(REPLACE "." "\\." file_pattern "${file_name}")
    string(REPLACE "+" "\\+" file_pattern "${file_pattern}")
    execute_process(COMMAND dpkg --search "*/${file_name}" OUTPUT_VARIABLE owners)
    string(REGEX MATCHALL "[^\n]+" owners "${owners}")
    set(owner "")
    foreach(line IN LISTS owners)
        if(line MATCHES "^([^:, ]+)(:[a-z0-9]+)?: (/[^\n]*/${file_pattern})$")
            set(candidate "${CMAKE_MATCH_1}")
            file(REAL_PATH "${CMAKE_MATCH_3}" path)
            if(path STREQUAL loaded)
                set(owner "${candidate}")
            endif()
        endif()
    endforeach()
    if(owner STREQUAL "")
        message(FATAL_ERROR "no installed package holds ${loaded} (${soname})")
    endif()
    if(NOT owner IN_LIST names)
        message(FATAL_ERROR "the program links ${soname} from ${owner}, which Depends does not name:\n${depends}")
    endif()
endforeach()
message(STATUS "ok: every linked library comes from a package in Depends")

# The settings are a conffile, so dpkg keeps a deployer's edits over upgrades.
file(READ "${WORK}/control/conffiles" conffiles)
if(NOT conffiles MATCHES "(^|\n)/etc/cueplay/config\\.txt\n")
    message(FATAL_ERROR "config.txt is not a conffile of the package:\n${conffiles}")
endif()
foreach(file usr/bin/cueplay etc/cueplay/config.txt usr/share/applications/cueplay.desktop
        usr/share/icons/hicolor/48x48/apps/cueplay.png usr/share/icons/hicolor/scalable/apps/cueplay.svg
        usr/share/man/man1/cueplay.1.gz usr/share/cueplay/kiosk/cueplay-kiosk.service)
    if(NOT EXISTS "${root}/${file}")
        message(FATAL_ERROR "the package has no /${file}")
    endif()
endforeach()
foreach(link config.txt skins)
    if(NOT IS_SYMLINK "${root}/usr/share/cueplay/${link}" OR NOT EXISTS "${root}/usr/share/cueplay/${link}")
        message(FATAL_ERROR "/usr/share/cueplay/${link} in the package is not a working link into /etc/cueplay")
    endif()
endforeach()
file(READ "${root}/usr/share/applications/cueplay.desktop" entry)
if(NOT entry MATCHES "\nExec=/usr/bin/cueplay play\n")
    message(FATAL_ERROR "the package's desktop entry does not start /usr/bin/cueplay:\n${entry}")
endif()
message(STATUS "ok: the package's files and conffiles")

# Unpacked into a throwaway root, the packaged program runs and reads its settings through the
# data folder's link into the root's /etc/cueplay.
cueplay_check_installed_program("${root}/usr" "${WORK}" "${VERSION}")
cueplay_check_data_folder("the packaged program reads /etc/cueplay/config.txt through its data folder"
    "${root}/usr/bin/cueplay" "${root}/usr/share/cueplay" "${WORK}")
file(READ "${root}/etc/cueplay/config.txt" written)
if(NOT written MATCHES "Data folder probe")
    message(FATAL_ERROR "the data folder's config.txt does not lead to the root's /etc/cueplay/config.txt")
endif()

# A fresh machine: with an empty package database apt must find the whole dependency closure in
# the distribution's archive, runtime packages only. Needs the archive's package lists.
file(GLOB lists "/var/lib/apt/lists/*_Packages*")
if(NOT lists)
    message(STATUS "skipped: apt has no package lists here (apt-get update), so a fresh install is not simulated")
    return()
endif()
file(WRITE "${WORK}/empty-dpkg-status" "")
cueplay_expect("apt-get install ./cueplay.deb on a machine with nothing installed (simulated)"
    COMMAND apt-get --simulate --no-install-recommends -o "Dir::State::status=${WORK}/empty-dpkg-status"
        -o Debug::NoLocking=1 install "${deb}"
    STDOUT "\nInst cueplay \\(${VERSION} " OUTPUT plan)
string(REGEX MATCHALL "\nInst [^ ]+-dev " dev "${plan}")
if(dev)
    message(FATAL_ERROR "installing the package would bring in build-time packages:${dev}")
endif()
string(REGEX MATCHALL "\nInst " installs "${plan}")
list(LENGTH installs install_count)
message(STATUS "ok: a fresh machine installs cueplay and ${install_count} packages in all, none of them -dev")
