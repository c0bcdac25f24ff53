# Makes the download archive as the package target does, checks that it holds
# exactly the program and the Japanese readme in a folder named with the version,
# and unpacks it into OUT for the test that starts the program from there.
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=dir -DNAME=rozaZIDI-x.y.z-win64 -P UnpackPackage.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT}/made
                RESULT_VARIABLE made OUTPUT_VARIABLE log ERROR_VARIABLE log)
set(archive ${OUT}/made/${NAME}.zip)
if(NOT made EQUAL 0 OR NOT EXISTS ${archive})
  message(FATAL_ERROR "cpack made no ${NAME}.zip:\n${log}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")  # folder entries
list(SORT entries)
set(expected "${NAME}/README-ja.txt;${NAME}/rozaZIDI.exe")
if(NOT listed EQUAL 0 OR NOT entries STREQUAL expected)
  message(FATAL_ERROR "${NAME}.zip holds [${entries}], not [${expected}]")
endif()

file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${OUT})
file(READ ${OUT}/${NAME}/README-ja.txt readme HEX LIMIT 3)
if(NOT readme STREQUAL "efbbbf")
  message(FATAL_ERROR "README-ja.txt does not start with a UTF-8 byte order mark")
endif()
file(STRINGS ${OUT}/${NAME}/README-ja.txt lines ENCODING UTF-8)
foreach(needed "Windows 7 SP1" "rozaZIDI.exe" "vrelk.ini" "書き込めなかったにゅ")
  string(FIND "${lines}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README-ja.txt does not mention ${needed}")
  endif()
endforeach()
message(STATUS "unpacked ${NAME}.zip into ${OUT}")
