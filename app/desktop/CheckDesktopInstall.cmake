# Test: `cmake --install` of component "desktop" puts the desktop entry and
# the icons where a desktop finds them, the entry names the installed program,
# and desktop-file-validate accepts it; also when staged with DESTDIR.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DHOME_DIR=<install home>
#         -P CheckDesktopInstall.cmake

file(REMOVE_RECURSE ${WORK})

function(check_install prefix root)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                          --component desktop
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${prefix} failed: ${output}")
  endif()
  set(entry ${root}${prefix}/share/applications/corvane.desktop)
  foreach(file ${entry} ${root}${prefix}/share/icons/hicolor/scalable/apps/corvane.svg)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  foreach(size 16 24 32 48 64 128 256)
    set(icon ${root}${prefix}/share/icons/hicolor/${size}x${size}/apps/corvane.png)
    if(NOT EXISTS ${icon})
      message(FATAL_ERROR "not installed: ${icon}")
    endif()
  endforeach()
  file(READ ${entry} text)
  set(program "${prefix}/${HOME_DIR}/corvane")
  if(IS_ABSOLUTE "${HOME_DIR}")
    set(program "${HOME_DIR}/corvane")
  endif()
  string(FIND "${text}" "\nExec=\"${program}\"\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the entry does not start ${program}:\n${text}")
  endif()
  execute_process(COMMAND desktop-file-validate ${entry}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
  endif()
endfunction()

check_install(${WORK}/prefix "")
set(ENV{DESTDIR} ${WORK}/stage)
check_install(/usr ${WORK}/stage)
message(STATUS "desktop entry and icons install as expected")
