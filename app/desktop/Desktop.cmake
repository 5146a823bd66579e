# What `cmake --install` puts on a Linux desktop: the desktop entry
# (share/applications/corvane.desktop) and the program icon in the hicolor
# theme (share/icons/hicolor/<size>/apps/corvane.png and scalable/corvane.svg),
# component "desktop". Included by app/CMakeLists.txt after Pictures.cmake.
#
# The home (the program and everything below it) installs to
# CORVANE_INSTALL_HOME below the prefix; the desktop entry starts
# <prefix>/<CORVANE_INSTALL_HOME>/corvane. The entry passes no files: the
# program takes documents by drag and drop and its own file dialog.

include(GNUInstallDirs)
set(CORVANE_INSTALL_HOME "${CMAKE_INSTALL_LIBDIR}/corvane" CACHE STRING
    "Where the application home installs, below the prefix")

# The program and its home install with the program target in app/CMakeLists.txt,
# component "program" (the JVM link below jre/lib/server stays a symbolic link).

foreach(size 16 24 32 48 64 128 256)
  install(FILES ${corvane_pictures_dir}/hicolor/${size}x${size}/apps/corvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          COMPONENT desktop)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/pictures/corvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT desktop)

# The entry names the program by its absolute path, known only at install
# time (cmake --install --prefix may move it).
set(corvane_desktop_template ${CMAKE_CURRENT_SOURCE_DIR}/desktop/corvane.desktop.in)
set(corvane_desktop_out ${CMAKE_CURRENT_BINARY_DIR}/desktop/corvane.desktop)
install(CODE "
  set(home \"${CORVANE_INSTALL_HOME}\")
  if(NOT IS_ABSOLUTE \"\${home}\")
    set(home \"\${CMAKE_INSTALL_PREFIX}/\${home}\")
  endif()
  # Quoted, so a prefix with blanks still names one program.
  set(CORVANE_PROGRAM \"\\\"\${home}/corvane\\\"\")
  configure_file(\"${corvane_desktop_template}\" \"${corvane_desktop_out}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"${corvane_desktop_out}\")
  " COMPONENT desktop)
