# The installed game and the Debian package CPack makes of it (scripts/package.sh):
# the binary in /usr/games, its own files in /usr/share/kickabout, the desktop entry, the
# icons, the AppStream metainfo, the man page, and the copyright and changelog files.
# Nothing the game writes is installed: the player's data stays in the XDG data directory.

# Placeholders for the publisher's own name, address and site: set them for a release.
set(KICKABOUT_APP_ID "org.kickabout.Kickabout" CACHE STRING "The desktop and AppStream id")
set(KICKABOUT_MAINTAINER "Kickabout developers <developers@kickabout.org>"
    CACHE STRING "The package's maintainer, name and address")
set(KICKABOUT_SITE "https://kickabout.org" CACHE STRING
    "The game's web site; the metainfo's screenshots are under its /screenshots/")

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(icon_sizes 48 64 128 256 512)
set(window_icon_size 256)

# The icons are drawn by our own script: the same ball on grass as the web page's icon,
# whose SVG is the scalable one. The window's icon is one of them, in the build tree's data
# directory, where a binary that is not installed finds it.
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${package_dir}/icons/icon-${size}.png)
endforeach()
set(window_icon ${CMAKE_BINARY_DIR}/data/window-icon.png)
add_custom_command(
  OUTPUT ${icon_files} ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/icons ${CMAKE_BINARY_DIR}/data
  COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/web_icon.py ${package_dir}/icons ${icon_sizes}
  COMMAND ${CMAKE_COMMAND} -E copy ${package_dir}/icons/icon-${window_icon_size}.png ${window_icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web_icon.py
  COMMENT "Drawing the game's icons"
  VERBATIM)

# The release notes' date in the changelog's own form.
execute_process(COMMAND date -u -R -d "${KICKABOUT_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE KICKABOUT_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${packaging}/metainfo.xml.in ${package_dir}/${KICKABOUT_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/copyright.in ${package_dir}/copyright @ONLY)
configure_file(${packaging}/kickabout.6.in ${package_dir}/kickabout.6 @ONLY)
configure_file(${packaging}/changelog.in ${package_dir}/changelog @ONLY)

# Man pages and changelogs go compressed, without a time stamp, so one version's package
# is the same bytes whenever it is made.
set(compressed)
foreach(file kickabout.6 changelog)
  add_custom_command(
    OUTPUT ${package_dir}/${file}.gz
    COMMAND gzip -9nkf ${package_dir}/${file}
    DEPENDS ${package_dir}/${file}
    VERBATIM)
  list(APPEND compressed ${package_dir}/${file}.gz)
endforeach()

add_custom_target(kickabout_files ALL DEPENDS ${icon_files} ${window_icon} ${compressed})
add_dependencies(kickabout kickabout_files)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS kickabout RUNTIME DESTINATION ${KICKABOUT_INSTALL_BINDIR})
install(FILES ${window_icon} DESTINATION ${KICKABOUT_INSTALL_DATADIR})
set(datadir ${CMAKE_INSTALL_DATADIR})
foreach(size ${icon_sizes})
  install(FILES ${package_dir}/icons/icon-${size}.png
          DESTINATION ${datadir}/icons/hicolor/${size}x${size}/apps RENAME kickabout.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/app/web/icon.svg
        DESTINATION ${datadir}/icons/hicolor/scalable/apps RENAME kickabout.svg)
install(FILES ${packaging}/kickabout.desktop DESTINATION ${datadir}/applications
        RENAME ${KICKABOUT_APP_ID}.desktop)
install(FILES ${package_dir}/${KICKABOUT_APP_ID}.metainfo.xml DESTINATION ${datadir}/metainfo)
install(FILES ${package_dir}/kickabout.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${package_dir}/copyright ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kickabout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${KICKABOUT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "short 3D football matches against computer teams")
# CPack puts the summary first and indents these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A single-player football game: short matches against computer teams, with
throw-ins, corners, goal kicks, goal replays, music and crowd sounds. Play a
friendly with your choice of teams and kits, or a championship and a world
cup of eight levels each; progress is saved as you play. Keys, a gamepad, the
mouse or a touch screen, in a window or full screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KICKABOUT_SITE})
# What the binary links, as dpkg-shlibdeps finds it; and what it opens at run time: the two
# fonts it draws its text with, and the GL libraries SDL and epoxy load.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-bebas-neue, fonts-dejavu-core, libgl1, libegl1")
# Mesa draws where no other GL driver does; xdg-open opens the menu's links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
