# The Debian packages (cpack -G DEB), two from one build:
#   tavrel-isp      the command line, the udev rule, the manual page and the
#                   example settings file: all a headless station needs (no Qt);
#   tavrel-desktop  the desktop program, its menu entry, icons and AppStream
#                   metainfo; it depends on tavrel-isp of the same version.
#   cmake --build build && cpack --config build/CPackConfig.cmake -G DEB -B build/package
# gives tavrel-isp_<version>_<arch>.deb and tavrel-desktop_<version>_<arch>.deb;
# `apt install ./tavrel-isp_*.deb` installs one with the libraries it needs.
set(SNX_PACKAGE_MAINTAINER "tavrel developers <tavrel@tavrel.example>" CACHE STRING
    "The packages' Maintainer field: who answers for the packages you build")

set(CPACK_PACKAGE_NAME tavrel-isp)
set(CPACK_PACKAGE_VENDOR "tavrel")
set(CPACK_PACKAGE_CONTACT "${SNX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL isp)
if(SNX_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SOURCE tavrel-isp)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries of each package's programs come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian's description: a summary line, then lines of at most 80 columns.
set(CPACK_DEBIAN_ISP_PACKAGE_NAME tavrel-isp)
set(CPACK_DEBIAN_ISP_PACKAGE_SECTION utils)
string(CONCAT CPACK_DEBIAN_ISP_DESCRIPTION
       "firmware updates for USB keyboards through their ISP boot loader\n"
       "tavrel-isp writes new firmware into USB keyboards with SN8F22xx and\n"
       "SN32F2xx controllers through their ISP boot loader, over HID feature\n"
       "reports: one keyboard or several in parallel, with a journal of every\n"
       "unit and a simulated keyboard for trials without hardware. Its udev rule\n"
       "lets the user at the machine open the boot loaders.")
# The first packages were one, named tavrel: these take its place.
set(CPACK_DEBIAN_ISP_PACKAGE_CONFLICTS tavrel)
set(CPACK_DEBIAN_ISP_PACKAGE_REPLACES tavrel)
# postinst applies the package's rule; postrm, on purge, removes the rule
# `tavrel-isp udev-rule --install` wrote, which is no file of the package.
set(CPACK_DEBIAN_ISP_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME tavrel-desktop)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION electronics)
string(CONCAT CPACK_DEBIAN_DESKTOP_DESCRIPTION
       "firmware update station for USB keyboards (desktop program)\n"
       "KorvelDIRuriveTool updates the firmware of USB keyboards through their\n"
       "ISP boot loader: a test station for production lines (PASS/FAIL banner,\n"
       "barcodes, a shop-floor service, gang mode for several keyboards) and a\n"
       "short wizard for end users. The command line is in tavrel-isp.")
# Qt loads its platform plugins at run time: dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "tavrel-isp (= ${PROJECT_VERSION}), qt6-qpa-plugins")
# The shop-floor defect texts (the statistics window's Pareto) are Chinese.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "fonts-liberation, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONFLICTS tavrel)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_REPLACES tavrel)

include(CPack)
