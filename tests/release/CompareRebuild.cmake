# cmake -DSOURCE=<tree> -DREBUILD=<folder> -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DTOOLCHAIN=<file> -DBUILD_TYPE=... -DSIGN_PFX=<certificate, or empty>
#       -DBUILT=<file;...> -DREBUILT=<file;...> -P CompareRebuild.cmake
# Configures SOURCE afresh in REBUILD without the tests, builds the download there
# (the package target: the program and the archive), and compares each of BUILT
# with the file at the same place in REBUILT, byte for byte.
file(REMOVE_RECURSE ${REBUILD})
# The second build is signed as the first was, whatever the environment says.
unset(ENV{ROZAZIDI_SIGN_PFX})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${REBUILD} -G ${GENERATOR}
          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
          -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DROZAZIDI_TESTS=OFF "-DROZAZIDI_SIGN_PFX=${SIGN_PFX}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "the second build does not configure:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${REBUILD} --target package --parallel 4
                RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "the second build fails:\n${log}")
endif()

set(differ)
foreach(built rebuilt IN ZIP_LISTS BUILT REBUILT)
  get_filename_component(rebuilt ${rebuilt} ABSOLUTE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${rebuilt} RESULT_VARIABLE different)
  if(different)
    # Where they differ helps find what the build let in: a time, a path.
    execute_process(COMMAND cmp -l ${built} ${rebuilt} OUTPUT_VARIABLE bytes ERROR_VARIABLE bytes)
    string(REGEX MATCHALL "[^\n]+" bytes "${bytes}")
    list(LENGTH bytes count)
    list(SUBLIST bytes 0 8 first)
    string(REPLACE ";" "\n    " first "${first}")
    list(APPEND differ "${built} and ${rebuilt}: ${count} bytes differ (offset, octal values):\n    ${first}")
  else()
    message(STATUS "the same: ${built}")
  endif()
endforeach()
if(differ)
  string(REPLACE ";" "\n" differ "${differ}")
  message(FATAL_ERROR "the second build differs:\n${differ}")
endif()
file(REMOVE_RECURSE ${REBUILD})
