# cmake -DMAKE=<MakeTestKit.cmake> -DDATA=<tests/data/kit/make-kit> -DWORK=<folder>
#       -DZIP=<zip> -DTOUCH=<touch> -P MakeTestKitCases.cmake
# The kit made from made-up ctest lists (DATA/*.json, paths of a made-up build
# under WORK): each program's line of run-tests.cmd has its arguments and
# environment in the kit's folders, the session is left out, a host script is
# listed as skipped; a path of the build machine the kit does not hold, or a
# program it does not ship, stops the kit from being made at all.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/FailIfWrong.cmake)
file(REMOVE_RECURSE ${WORK})
set(SOURCE ${WORK}/source)
set(BUILD ${WORK}/build)
file(WRITE ${SOURCE}/tests/data/x.ini "[x]\r\n")
file(WRITE ${SOURCE}/packaging/README-ja.txt.in "readme\r\n")
file(WRITE ${BUILD}/tests/a/a_tests.exe "MZ")
file(WRITE ${BUILD}/app/rozaZIDI.exe "MZ")
file(WRITE ${WORK}/Unpack.cmake "file(WRITE \${OUT}/\${NAME}/rozaZIDI.exe MZ)\n")

# Makes the kit from the list in DATA/<name>.json; its exit status and what it said.
function(make_kit name out_failed out_said)
  configure_file(${DATA}/${name}.json ${WORK}/${name}.json @ONLY)
  file(WRITE ${WORK}/ctest-${name}.sh "#!/bin/sh\ncat '${WORK}/${name}.json'\n")
  file(CHMOD ${WORK}/ctest-${name}.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DNAME=kit -DARCHIVE=${WORK}/${name}.zip -DSTAGE=${WORK}/${name}
            -DTIME=315532800 -DZIP=${ZIP} -DTOUCH=${TOUCH} -DCTEST=${WORK}/ctest-${name}.sh
            -DBUILD=${BUILD} -DSOURCE=${SOURCE} -DEMULATOR=${SOURCE}/scripts/wine-run.sh
            "-DPROGRAMS=${BUILD}/tests/a/a_tests.exe;${BUILD}/app/rozaZIDI.exe"
            "-DSOURCE_FILES=tests/data;packaging/README-ja.txt.in"
            "-DFOLDERS=${SOURCE}/tests/data=tests\\data;${BUILD}/tests/e2e/screenshots=screenshots"
            -DDOWNLOAD=${WORK}/download.zip -DDOWNLOAD_NAME=download -DUNPACK=${WORK}/Unpack.cmake
            -DCODE_PAGE=932 -DLOCALE=ja_JP.UTF-8 -P ${MAKE}
    RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  set(${out_failed} ${failed} PARENT_SCOPE)
  set(${out_said} "${said}" PARENT_SCOPE)
endfunction()

set(wrong)
make_kit(good failed said)
if(failed)
  message(FATAL_ERROR "the kit was not made:\n${said}")
endif()
file(STRINGS ${WORK}/good/kit/run-tests.cmd script)
set(expected_lines
  "call :run a_tests 1500 932 ja_JP.UTF-8 \"ROZAZIDI_E2E_PROGRAM=%KIT%bin\\rozaZIDI.exe\" \"ROZAZIDI_SCREENSHOTS=%KIT%screenshots\" -- \"%KIT%bin\\a_tests.exe\""
  "call :run a_cp1252 600 1252 en_US.UTF-8 \"ROZAZIDI_ANSI_CODE_PAGE=1252\" -- \"%KIT%bin\\a_tests.exe\" \"--gtest_filter=X.*\""
  "echo SKIP  host_check                   runs on the build machine only: cmake -P Check.cmake"
  "call :skipped host_check")
foreach(line IN LISTS expected_lines)
  if(NOT line IN_LIST script)
    list(APPEND wrong "run-tests.cmd has no line\n    ${line}")
  endif()
endforeach()
foreach(line IN LISTS script)
  if(line MATCHES "wine_session|${WORK}")
    list(APPEND wrong "run-tests.cmd has the session or a build path:\n    ${line}")
  endif()
endforeach()
foreach(file bin/a_tests.exe bin/rozaZIDI.exe tests/data/x.ini packaging/README-ja.txt.in
             download/download/rozaZIDI.exe)
  if(NOT EXISTS ${WORK}/good/kit/${file})
    list(APPEND wrong "the kit holds no ${file}")
  endif()
endforeach()
if(NOT EXISTS ${WORK}/good.zip)
  list(APPEND wrong "no archive")
endif()

foreach(case "foreign-path:a path of the build machine the kit does not hold: ${BUILD}/tests/a/out"
             "unknown-program:runs ${BUILD}/tests/b/b_tests.exe, which is none of the kit's programs")
  string(FIND "${case}" ":" at)
  string(SUBSTRING "${case}" 0 ${at} name)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${case}" ${at} -1 message)
  make_kit(${name} failed said)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  string(FIND "${said}" "${message}" found)
  if(NOT failed OR found EQUAL -1)
    list(APPEND wrong "${name}: made anyway, or not saying \"${message}\":\n${said}")
  endif()
endforeach()

fail_if_wrong("${wrong}")
