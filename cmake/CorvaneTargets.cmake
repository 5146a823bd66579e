# Helpers shared by every module's CMakeLists.txt.

set(CORVANE_WARNINGS -Wall -Wextra)
# Warnings are errors where we control the compiler (scripts/test and CI turn
# CORVANE_WERROR on); a user's build with another compiler or build type must
# not fail on a new warning.
if(CORVANE_WERROR)
  list(APPEND CORVANE_WARNINGS -Werror)
  # GCC's flow analysis at -O2/-O3 reports arrays of aggregates as maybe
  # uninitialized where they are not; keep it a warning so Release builds go.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND CORVANE_WARNINGS -Wno-error=maybe-uninitialized)
  endif()
endif()

# The fuzz build (clang): every library carries libFuzzer's coverage hooks
# and the sanitizers, so what a fuzz program calls is explored and checked;
# only the *_fuzz programs link libFuzzer's main.
if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own code: warnings, C++20, includes rooted at the top of the tree
# ("platform/Path.h", "ui/Dialog.h").
function(corvane_target target)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# corvane_test(NAME name SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...])
# One GoogleTest program per module; each test case becomes a ctest test.
function(corvane_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  corvane_target(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # The environment goes through env(1) as the test launcher: a list in the
  # ENVIRONMENT property does not survive gtest_discover_tests' properties.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;CORVANE_HOME_DIR=${CORVANE_HOME};CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# corvane_resource_ids(TARGET t SOURCE file.rc.txt NAMESPACE ns HEADER dir/Name.h
#                      [MORE more.rc.txt ...] [DEPENDS file ...])
# Generates the header of named resource numbers of a resource file (and of
# the MORE texts, such as the rendered pictures) into
# ${CMAKE_BINARY_DIR}/generated/<HEADER> and lets target include it as
# "<HEADER>" (so "app/language/CorvaneIds.h" reads like any other header).
function(corvane_resource_ids)
  cmake_parse_arguments(R "" "TARGET;SOURCE;NAMESPACE;HEADER" "MORE;DEPENDS" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${R_HEADER})
  get_filename_component(out_dir ${out} DIRECTORY)
  string(MAKE_C_IDENTIFIER "${R_HEADER}" stem)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND corvane-resource-ids ${R_SOURCE} ${out} ${R_NAMESPACE} ${R_MORE}
    DEPENDS corvane-resource-ids ${R_SOURCE} ${R_MORE} ${R_DEPENDS}
    COMMENT "Resource names of ${R_HEADER}"
    VERBATIM)
  add_custom_target(ids_${stem} DEPENDS ${out})
  add_dependencies(${R_TARGET} ids_${stem})
  target_include_directories(${R_TARGET} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()

# corvane_packed_resources(OUTPUT file.cpp FUNCTION name SOURCE file.rc.txt
#                          [MORE more.rc.txt ...] [DEPENDS file ...] COMMENT text)
# A C++ file defining std::string_view name(): the self-contained text of
# SOURCE with the MORE texts merged (pictures taken in as bytes), packed by
# app's corvane-langpack; how a program carries its resources inside itself.
function(corvane_packed_resources)
  cmake_parse_arguments(P "" "OUTPUT;FUNCTION;SOURCE;COMMENT" "MORE;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${P_OUTPUT}
    COMMAND corvane-langpack --cpp ${P_FUNCTION} ${P_SOURCE} ${P_OUTPUT} ${P_MORE}
    DEPENDS corvane-langpack ${P_SOURCE} ${P_MORE} ${P_DEPENDS}
    COMMENT "${P_COMMENT}"
    VERBATIM)
endfunction()

# corvane_picture(PREFIX KIND NUMBER NAME SOURCE WIDTH HEIGHT): renders the SVG
# pictures/SOURCE of the calling folder (rsvg-convert, RSVG_CONVERT) into
# PREFIX_pictures_dir, appends its PNG to PREFIX_picture_files and its line
# to the resource text PREFIX_pictures_text under NUMBER and NAME (code uses
# the name, see corvane_resource_ids). KIND bitmap or icon. Bitmaps are
# drawn at twice their size (scale=2) so they stay sharp on 2x screens; the
# backend fits them to the screen's pixel ratio. An icon's size is its own.
function(corvane_picture prefix kind number resource_name source width height)
  get_filename_component(name ${source} NAME_WE)
  set(dir ${${prefix}_pictures_dir})
  set(png ${dir}/${name}.png)
  set(scale "")
  if(kind STREQUAL "bitmap")
    math(EXPR width "${width} * 2")
    math(EXPR height "${height} * 2")
    set(scale " scale=2")
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o ${png}
            ${CMAKE_CURRENT_SOURCE_DIR}/pictures/${source}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/${source}
    COMMENT "Picture ${number} (${name}.png)"
    VERBATIM)
  set(${prefix}_picture_files ${${prefix}_picture_files} ${png} PARENT_SCOPE)
  set(${prefix}_pictures_text
      "${${prefix}_pictures_text}${kind} ${number} ${resource_name} file \"${name}.png\"${scale}\n" PARENT_SCOPE)
endfunction()

# corvane_fuzz_target(NAME name SOURCES entry.cpp ... LIBS lib ... FOLDER dir)
# A fuzz entry (LLVMFuzzerTestOneInput) over a parser of outside input.
# Every build replays it over dir/seeds and dir/regressions (the inputs that
# once broke it, named after what broke) as the ctest test name_fuzz_replay;
# with -DCORVANE_FUZZ=ON it also builds name_fuzz, the libFuzzer program:
#   build-fuzz/.../name_fuzz -max_total_time=600 CORPUS dir/seeds
function(corvane_fuzz_target)
  cmake_parse_arguments(F "" "NAME;FOLDER" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME}_fuzz_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/FuzzReplay.cpp)
  corvane_target(${F_NAME}_fuzz_replay)
  target_link_libraries(${F_NAME}_fuzz_replay PRIVATE ${F_LIBS})
  set(inputs ${F_FOLDER}/seeds)
  if(EXISTS ${F_FOLDER}/regressions)
    list(APPEND inputs ${F_FOLDER}/regressions)
  endif()
  add_test(NAME ${F_NAME}_fuzz_replay COMMAND ${F_NAME}_fuzz_replay ${inputs})
  if(CORVANE_FUZZ)
    add_executable(${F_NAME}_fuzz ${F_SOURCES})
    corvane_target(${F_NAME}_fuzz)
    target_link_libraries(${F_NAME}_fuzz PRIVATE ${F_LIBS})
    target_link_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
