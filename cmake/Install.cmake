# What `cmake --install` and the Debian package put where (GNUInstallDirs): the two executables,
# the game's data files and the Java desktop host's jars in share/lanerunner (found at run time
# from the executable's folder, so the installation can be moved), the desktop entry and its
# icon, the licence and the third-party notices.
set(_share ${CMAKE_INSTALL_DATADIR}/lanerunner)
install(TARGETS lanerunner lanerunner-quickgame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/data/ DESTINATION ${_share}/data)
# The names sim/JavaHost.cpp puts on the class path of an installed copy.
install(FILES $<TARGET_PROPERTY:lr_engine_host_jar,JAR_FILE> DESTINATION ${_share}/java
        RENAME lanerunner-engine.jar)
install(FILES $<TARGET_PROPERTY:lr_sim_jar,JAR_FILE> DESTINATION ${_share}/java
        RENAME lanerunner-desktop-host.jar)
install(FILES ${GSON_JAR} DESTINATION ${_share}/java RENAME gson.jar)
install(FILES ${PROJECT_SOURCE_DIR}/content/desktop/lanerunner.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/content/desktop/lanerunner.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (cpack -G DEB in the build folder). Its library dependencies are read from
# the executables (dpkg-shlibdeps); the rest come from the third-party table. The Java VM is
# only suggested: the game loads one for --host jni alone.
set(LANERUNNER_PACKAGE_CONTACT "lanerunner maintainers <lanerunner@example.com>" CACHE STRING
    "Maintainer field of the Debian package")
lanerunner_third_party(_depends required depends)
list(JOIN _depends ", " _depends)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanerunner)
set(CPACK_PACKAGE_VENDOR "The lanerunner authors")
set(CPACK_PACKAGE_CONTACT "${LANERUNNER_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three-lane 3D endless runner with its publisher shell")
set(CPACK_PACKAGE_DESCRIPTION "Run forward on three lanes: swipe to change lane, jump, roll \
and slam; collect coins, treasures and power-ups; spend them in the menu, the shop, missions and \
the daily gift. lanerunner-quickgame is the same game as a quick game.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_depends}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
