# Checks that the download archive the build made holds exactly the program, the
# Japanese readme and SHA256SUMS of both, in a folder named with the version, and
# unpacks it into OUT for the test that starts the program from there.
#   cmake -DARCHIVE=<zip> -DOUT=dir -DNAME=rozaZIDI-x.y.z-win64 -P UnpackPackage.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(archive ${ARCHIVE})
if(NOT EXISTS ${archive})
  message(FATAL_ERROR "the build made no ${archive}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")  # folder entries
list(SORT entries)
set(expected "${NAME}/README-ja.txt;${NAME}/SHA256SUMS;${NAME}/rozaZIDI.exe")
if(NOT listed EQUAL 0 OR NOT entries STREQUAL expected)
  message(FATAL_ERROR "${NAME}.zip holds [${entries}], not [${expected}]")
endif()

file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${OUT})

# SHA256SUMS: one line for each other file, in the form sha256sum -c reads.
file(READ ${OUT}/${NAME}/SHA256SUMS sums)
set(expected_sums "")
foreach(name README-ja.txt rozaZIDI.exe)
  file(SHA256 ${OUT}/${NAME}/${name} sum)
  string(APPEND expected_sums "${sum}  ${name}\n")
endforeach()
if(NOT sums STREQUAL expected_sums)
  message(FATAL_ERROR "SHA256SUMS does not hold the files' sums:\n${sums}\nexpected:\n${expected_sums}")
endif()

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
