# The installed program and its Debian package: the screen-shot file and the
# desktop icon made by the build, the install layout, and CPack.
include(GNUInstallDirs)

# The program's version where it prints it; the shared data folder as seen
# from the program's own folder, so any prefix (or an unpacked package) works.
target_compile_definitions(zynmag PRIVATE ZYN_VERSION="${PROJECT_VERSION}")
file(RELATIVE_PATH ZYN_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/zynmag)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/install_dirs.cpp TARGET_DIRECTORY zyn_platform
  APPEND PROPERTY COMPILE_DEFINITIONS ZYN_DATA_FROM_BIN="${ZYN_DATA_FROM_BIN}")

# The screen-shot file, packed from data/shots by the built zynpack. The
# tests, the install and ./run all use this one file.
file(GLOB zyn_shot_pngs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/shots/*.png)
if(zyn_shot_pngs)
  set(ZYN_SHOTS_FILE ${CMAKE_BINARY_DIR}/ZYN93-05.DAT)
  add_custom_command(OUTPUT ${ZYN_SHOTS_FILE}
    COMMAND zynpack shots ${CMAKE_SOURCE_DIR}/data ${ZYN_SHOTS_FILE}
    DEPENDS zynpack ${zyn_shot_pngs}
    COMMENT "Packing the screen shots into ZYN93-05.DAT")
  add_custom_target(zyn_shots_file ALL DEPENDS ${ZYN_SHOTS_FILE})
  foreach(t test_content test_walk test_window test_pictures)
    if(TARGET ${t})
      add_dependencies(${t} zyn_shots_file)
    endif()
  endforeach()
  install(FILES ${ZYN_SHOTS_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/zynmag)
endif()

# The desktop icon in three sizes, from the title picture.
set(zyn_icons)
foreach(size 48 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/zynmag.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND iconmake ${CMAKE_SOURCE_DIR}/data/pictures/title.png ${size} ${icon}
    DEPENDS iconmake ${CMAKE_SOURCE_DIR}/data/pictures/title.png
    COMMENT "Making the ${size}x${size} icon")
  list(APPEND zyn_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(zyn_icons ALL DEPENDS ${zyn_icons})

# The manual pages, with the version filled in, compressed as Debian keeps them.
set(zyn_man)
foreach(page zynmag.6 zynpack.1)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND zyn_man ${gz})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(zyn_man ALL DEPENDS ${zyn_man})

install(TARGETS zynmag zynpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zynmag.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The issue file's type (NAME.zyn), which the desktop entry opens; a package's
# install brings it into the desktop's database by shared-mime-info's trigger.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zynmag.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB (in build/): the Debian package, its library dependencies
# found by dpkg-shlibdeps where it is installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zynmag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk magazine in the manner of the early-1990s DOS scene")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One program carries one complete issue of a magazine about game releases and
release groups: reviews with rating bars, group league tables, articles,
adverts with palette fades and a colour-cycling scroller, screen shots, a
staff list in text mode, and four-channel MOD music, in an SDL2 window.

Also contains zynpack, the tool that implodes, explodes and builds an issue.")
set(CPACK_PACKAGE_CONTACT "zynmag developers <zynmag@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
find_program(ZYN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZYN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libsdl2-2.0-0, libxmp4, libpng16-16, zlib1g")
endif()
include(CPack)

# The install test installs and packs what the build made.
if(TARGET test_install)
  add_dependencies(test_install zynmag zynpack zyn_icons zyn_man)
  if(TARGET zyn_shots_file)
    add_dependencies(test_install zyn_shots_file)
  endif()
  target_compile_definitions(test_install PRIVATE ZYN_CMAKE="${CMAKE_COMMAND}" ZYN_CPACK="${CMAKE_CPACK_COMMAND}"
    ZYN_VERSION="${PROJECT_VERSION}")
endif()
