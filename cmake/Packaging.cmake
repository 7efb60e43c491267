# `cpack -G DEB` (or scripts/package.sh): a Debian package of what `cmake --install` lays out,
# under /usr. Its dependencies are worked out by dpkg-shlibdeps from the libraries the program
# really links, so they are the runtime packages (libmpv2, libsdl2-2.0-0, ...) and never the
# -dev ones the build used; the few needs no linker sees are listed by hand below.
set(CUEPLAY_PACKAGE_MAINTAINER "cueplay developers <cueplay@example.org>" CACHE STRING
    "The Maintainer field of the Debian package: a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cueplay)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${CUEPLAY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for video-based procedural training modules")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A learner logs in to a Moodle site, picks a training module, downloads its content bundle and
works through it: an instructions video, training runs and scored test runs. Each step plays a
video that stops at cue points and asks the learner to act on the picture; every answer is
judged, explained and counted, and results go back to Moodle as SCORM tracks.
The package also holds an example module, kiosk start-up examples and development tools
(a bundle packer and linter, a local Moodle stand-in).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules put the settings in /etc when the prefix is /usr, which needs the staging
# install to run with the real prefix below DESTDIR rather than inside a prefix of its own.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fontconfig must find a sans-serif face for every text on screen; xdg-open opens the sign-up page
# in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils")
# A Secret Service keeps the learner's password between sessions; without one it is not kept.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
# dpkg keeps a deployer's edits of a conffile on upgrades and asks before replacing them.
file(WRITE "${PROJECT_BINARY_DIR}/packaging/debian/conffiles" "/etc/cueplay/config.txt\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/packaging/debian/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
include(CPack)
