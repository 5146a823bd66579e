# corvane.zip: the application as devprep puts it on a drive, made from the
# staged home (package/make-package.sh) with a Java runtime of its own at
# jre/ made by jlink, holding just the modules the engine needs:
#   jdeps --print-module-deps over the engine's jars and the third-party jars
#   gives java.base java.desktop java.naming java.security.sasl java.sql
#   jdk.httpserver; the EC provider (jdk.crypto.ec) and the Spanish and
#   English locale data are used by name at run time, which jdeps cannot see.
# Written to the home beside devprep. Not part of ALL (jlink takes about a
# minute): the test devprep_package_build builds it before the end-to-end test.

find_program(JLINK jlink HINTS ${JAVA_HOME}/bin)
find_program(ZIP_TOOL zip)
if(NOT JLINK OR NOT ZIP_TOOL OR NOT TARGET corvane)
  message(STATUS "corvane.zip cannot be made here (needs jlink, zip and the program)")
  return()
endif()

set(CORVANE_PACKAGE_MODULES
    java.base java.desktop java.naming java.security.sasl java.sql jdk.httpserver jdk.crypto.ec
    jdk.localedata)
string(JOIN "," package_modules ${CORVANE_PACKAGE_MODULES})
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_runtime ${package_dir}/runtime)
add_custom_command(OUTPUT ${package_runtime}/release
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_runtime}
  COMMAND ${JLINK} --add-modules ${package_modules} --include-locales=es,en
          --strip-debug --no-header-files --no-man-pages --compress=2 --output ${package_runtime}
  COMMENT "Java runtime of the package (jlink)"
  VERBATIM)

set(package_zip ${CORVANE_HOME}/corvane.zip)
set(package_inputs $<TARGET_FILE:corvane> $<TARGET_FILE:platform> $<TARGET_FILE:corvane_ui>
    ${CORVANE_HOME_JRE}/engine.properties)
foreach(target sealkit sealkit_tool kelvora_crypto)
  if(TARGET ${target})
    list(APPEND package_dependencies ${target})
  endif()
endforeach()
add_custom_command(OUTPUT ${package_zip}
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/make-package.sh ${CORVANE_HOME} ${package_runtime}
          ${CMAKE_CURRENT_SOURCE_DIR}/package/README ${package_dir}/stage ${package_zip}
  DEPENDS ${package_runtime}/release ${package_inputs} ${CMAKE_CURRENT_SOURCE_DIR}/package/README
          ${CMAKE_CURRENT_SOURCE_DIR}/package/make-package.sh
  COMMENT "corvane.zip (the staged home with its own Java runtime)"
  VERBATIM)
add_custom_target(corvane_package DEPENDS ${package_zip})
add_dependencies(corvane_package corvane devprep ${package_dependencies})
if(TARGET corvane_language_en)
  add_dependencies(corvane_package corvane_language_en)
endif()

# End to end: devprep unpacks the built package onto a stand-in drive; the
# unpacked sealkit signs from its own jre/ with JAVA_HOME unset; OpenSSL
# verifies the signature.
add_executable(devprep_package_tests tests/package/TestCorvanePackage.cpp)
corvane_target(devprep_package_tests)
target_link_libraries(devprep_package_tests PRIVATE devprep_core GTest::gtest GTest::gtest_main)
target_compile_definitions(devprep_package_tests PRIVATE CORVANE_PACKAGE_FOLDER="${CORVANE_HOME}")
add_test(NAME devprep_package_build
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target corvane_package)
set_tests_properties(devprep_package_build PROPERTIES FIXTURES_SETUP corvane_package TIMEOUT 900)
add_test(NAME devprep_package COMMAND devprep_package_tests)
set_tests_properties(devprep_package PROPERTIES FIXTURES_REQUIRED corvane_package)
# The package's programs and libraries look for libraries only below their
# own folder, as the staged home's do.
add_test(NAME runpath_package
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-runpath ${package_zip})
set_tests_properties(runpath_package PROPERTIES FIXTURES_REQUIRED corvane_package)
