# The Debian package (cpack -G DEB): both programs, the udev rule, the
# desktop entry and icon, the manual pages and the example settings file.
#   cmake --build build && cpack --config build/CPackConfig.cmake -G DEB -B build/package
# gives tavrel_<version>_<arch>.deb; `apt install ./tavrel_*.deb` installs it
# with the libraries it needs.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "tavrel")
set(CPACK_PACKAGE_CONTACT "tavrel developers <tavrel@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware update tool for USB keyboards (ISP boot loader over HID)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "tavrel-isp, a command-line flasher, and KorvelDIRuriveTool, a desktop update station,\n"
       "write new firmware into USB keyboards with SN8F22xx and SN32F2xx controllers through\n"
       "their ISP boot loader, with a simulated keyboard for trials without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tavrel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; Qt's plugins are loaded at run
# time, so the X11 platform plugin is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(SNX_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
endif()
# postinst applies the package's rule; postrm, on purge, removes the rule
# `tavrel-isp udev-rule --install` wrote, which is no file of the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
