# The Debian package of both programs, with the desktop entry, the icons, the image types and the
# manual pages: `cpack -G DEB` in the build directory makes dravlet_VERSION_ARCH.deb. Its
# dependencies are read off the binaries by dpkg-shlibdeps (Debian package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravlet)
set(CPACK_PACKAGE_VENDOR Dravlet)
set(CPACK_PACKAGE_CONTACT "Dravlet developers <dravlet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "identify Super NES cartridge images and upload them to a Super Wild Card copier")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dravlet identifies Super NES cartridge image files (copier header, LoROM or HiROM, title, \
size, version, country, maker, battery RAM) and uploads them to a Super Wild Card copier on the \
PC parallel port. dravlet is the window program; dravlet-cli runs the same actions from scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
