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
