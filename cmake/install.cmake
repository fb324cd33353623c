# Installing and packaging:
#   cmake --install build --prefix P    P/bin/korvo32 and its desktop files under P/share
#   (cd build && cpack -G DEB)          build/korvo32_<version>_amd64.deb
#
# The destinations are fixed rather than GNUInstallDirs' cache variables: the
# program tells an installed copy from a portable one by a share/korvo32/
# directory beside its bin/ directory, so the two must stay where it looks.

# The icon theme's PNGs, drawn by the same code as the window icon.
set(korvo32_icon_sizes 16 32 48 64 128 256)
set(korvo32_icons_dir ${CMAKE_BINARY_DIR}/icons)
add_executable(korvo32_icons ${CMAKE_SOURCE_DIR}/scripts/render_icons.cpp)
target_link_libraries(korvo32_icons PRIVATE platform_qt)
set(korvo32_icon_pngs)
foreach(size IN LISTS korvo32_icon_sizes)
  list(APPEND korvo32_icon_pngs ${korvo32_icons_dir}/hicolor/${size}x${size}/apps/korvo32.png)
endforeach()
add_custom_command(OUTPUT ${korvo32_icon_pngs}
  COMMAND korvo32_icons ${korvo32_icons_dir} ${korvo32_icon_sizes}
  DEPENDS korvo32_icons
  COMMENT "Rendering the program icon at ${korvo32_icon_sizes} pixels")
add_custom_target(korvo32_icon_pngs ALL DEPENDS ${korvo32_icon_pngs})

install(TARGETS korvo32 RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/data/Korvo32.dat DESTINATION share/korvo32)
install(FILES ${CMAKE_SOURCE_DIR}/data/korvo32.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/io.github.korvo32.Korvo32.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${korvo32_icons_dir}/hicolor DESTINATION share/icons)
# Debian wants the licence of every package at this place.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/korvo32 RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvo32)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvo32 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-pane file manager with drive letters and backslash paths")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvo32 shows the file system as drives with letters and backslash paths, in two panes side by side, with the commands to copy, move, delete, rename, run and view files between them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Korvo32 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binary; these it needs without linking them:
# the fonts of its windows (the condensed face too, and Symbola for the
# pictures that stand for control characters in names, which DejaVu lacks)
# and xdg-open, which the default associations name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, fonts-symbola, xdg-utils")
include(CPack)
