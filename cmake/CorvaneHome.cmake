# Stages the application home in the build tree, laid out as the programs
# expect it at run time:
#   home/                      Corvane and devprep (the program's folder is the home)
#   home/jre/lib/server/libjvm.so   symlink to the system JDK's (a copy makes the
#                                   JVM exit inside our process)
#   home/jre/lib/              the engine jars
#   home/jre/bincv/            sealkit and the tools
#   home/jre/data/             pending requests and contracts

if(NOT DEFINED JAVA_HOME)
  if(DEFINED ENV{JAVA_HOME} AND EXISTS "$ENV{JAVA_HOME}/lib/server/libjvm.so")
    set(JAVA_HOME "$ENV{JAVA_HOME}")
  else()
    set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
endif()
set(JAVA_HOME "${JAVA_HOME}" CACHE PATH "The JDK whose libjvm.so the home links to")
set(ENV{JAVA_HOME} "${JAVA_HOME}")

set(CORVANE_HOME ${CMAKE_BINARY_DIR}/home)
set(CORVANE_HOME_JRE ${CORVANE_HOME}/jre)
set(CORVANE_HOME_LIB ${CORVANE_HOME_JRE}/lib)
set(CORVANE_HOME_BINCV ${CORVANE_HOME_JRE}/bincv)
set(CORVANE_HOME_DATA ${CORVANE_HOME_JRE}/data)

file(MAKE_DIRECTORY ${CORVANE_HOME_LIB}/server ${CORVANE_HOME_BINCV} ${CORVANE_HOME_DATA})
if(EXISTS "${JAVA_HOME}/lib/server/libjvm.so")
  file(CREATE_LINK "${JAVA_HOME}/lib/server/libjvm.so" ${CORVANE_HOME_LIB}/server/libjvm.so SYMBOLIC)
else()
  message(WARNING "No libjvm.so under ${JAVA_HOME}: the engine cannot start from the staged home")
endif()

# Puts a program or shared library of ours into a folder of the home.
function(corvane_stage target folder)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${folder}
    LIBRARY_OUTPUT_DIRECTORY ${folder})
endfunction()

# What the home ships looks for libraries only below its own folder. CMake
# links a program of the build tree with the folders of the libraries it
# links besides the run path the target declares (and may add empty
# entries, which mean the current folder): a copied home would search the
# build machine's folders, and anyone's library in the working folder could
# be loaded. So every program and library built into the home is linked
# with exactly what it declares, BUILD_RPATH ($ORIGIN-relative), with the
# entries of its INSTALL_RPATH for an install. Called once every module has
# made its targets.
function(corvane_home_runpaths)
  set(folders ${CMAKE_SOURCE_DIR})
  set(targets)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(more DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${more})
    get_property(made DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${made})
  endwhile()
  string(LENGTH "${CORVANE_HOME}/" home_length)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(out ${target} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    string(SUBSTRING "${out}/" 0 ${home_length} start)
    if(NOT start STREQUAL "${CORVANE_HOME}/")
      continue()
    endif()
    get_target_property(build_path ${target} BUILD_RPATH)
    get_target_property(install_path ${target} INSTALL_RPATH)
    set(path)
    foreach(entry IN LISTS build_path install_path)
      if(entry AND NOT entry MATCHES "-NOTFOUND$")
        list(APPEND path "${entry}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES path)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${path}")
  endforeach()
endfunction()
