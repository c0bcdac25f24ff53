# cmake -DNAME=<folder> -DARCHIVE=<zip> -DSTAGE=<dir> -DTIME=<seconds since 1970>
#       -DZIP=<zip> -DTOUCH=<touch> -DCTEST=<ctest> -DBUILD=<build dir> -DSOURCE=<source dir>
#       -DEMULATOR=<the tests' emulator> -DPROGRAMS=<exe;...> -DSOURCE_FILES=<relative;...>
#       -DFOLDERS=<build folder=kit folder;...> -DDOWNLOAD=<zip> -DDOWNLOAD_NAME=<folder>
#       -DUNPACK=<UnpackPackage.cmake> -DCODE_PAGE=<number> -DLOCALE=<locale>
#       -DALL_SKIPPED=<the exit code (ctest's SKIP_RETURN_CODE) of a program none of whose tests passed>
#       -P MakeTestKit.cmake
#
# Makes the Windows test kit (TestKit.cmake) from what ctest runs in this build
# (ctest --show-only=json-v1): every test that runs a Windows program through
# EMULATOR becomes one line of run-tests.cmd, with the program's arguments and
# environment translated to the kit's folders; every other test runs on the build
# machine only and is listed as skipped, with what it runs. The Wine session's own
# set-up and clean-up (fixture wine_session) has no place on Windows.
#
#   <NAME>/run-tests.cmd       runs each program (bin\kit_runner.exe), counts them
#   <NAME>/bin/                PROGRAMS: the test programs, their helpers, the program
#   <NAME>/tests/data/ ...     SOURCE_FILES, at their places in the source tree
#   <NAME>/download/           the download unpacked (as its test's set-up does)
#
# The archive is made as the download is (ReproducibleZip.cmake): sorted entries,
# one time for all, the same permissions, no extra fields and no folder entries.

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/KitTestList.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ReproducibleZip.cmake)

# --- what ctest runs
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD}
                OUTPUT_VARIABLE json RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ctest could not list the tests of ${BUILD}")
endif()

# A program's place in the kit, by its build path.
set(kit_programs)
foreach(program ${PROGRAMS})
  get_filename_component(name ${program} NAME)
  if(name IN_LIST kit_programs)
    message(FATAL_ERROR "two programs are named ${name}: the kit holds them in one folder")
  endif()
  list(APPEND kit_programs ${name})
endforeach()

# A value of ctest's (an argument, a variable's value) as the kit gives it: a
# program of the kit, or a path under one of the FOLDERS, becomes the same in the
# kit's folder; any other path of the build machine cannot be translated.
function(kit_value out test value)
  if(value IN_LIST PROGRAMS)
    get_filename_component(name ${value} NAME)
    set(${out} "%KIT%bin\\${name}" PARENT_SCOPE)
    return()
  endif()
  foreach(pair ${FOLDERS})
    string(REGEX MATCH "^([^=]+)=(.*)$" matched "${pair}")
    set(host "${CMAKE_MATCH_1}")
    set(kit "${CMAKE_MATCH_2}")
    string(FIND "${value}/" "${host}/" at)
    if(at EQUAL 0)
      string(LENGTH "${host}" length)
      string(SUBSTRING "${value}" ${length} -1 rest)
      string(REPLACE "/" "\\" rest "${rest}")
      set(${out} "%KIT%${kit}${rest}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(FIND "${value}" "${BUILD}" in_build)
  string(FIND "${value}" "${SOURCE}" in_source)
  if(value MATCHES "(^|[=;])/" OR in_build GREATER -1 OR in_source GREATER -1)
    message(FATAL_ERROR "ctest gives ${test} a path of the build machine the kit does not hold: ${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One argument of a cmd line, quoted; cmd would take %, " and ^ apart.
function(kit_quoted out text)
  string(REPLACE "%KIT%" "" rest "${text}")
  if(rest MATCHES "[\"^%]")
    message(FATAL_ERROR "run-tests.cmd cannot pass on: ${text}")
  endif()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# "NAME   " padded as kit_runner pads its lines.
function(kit_padded out verdict name)
  set(text "${verdict}  ${name}")
  string(LENGTH "${text}" length)
  while(length LESS 34)
    string(APPEND text " ")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(emulator "${EMULATOR}" REALPATH)
set(lines)
set(programs_run)
set(on_build_machine)
string(JSON test_count LENGTH "${json}" tests)
math(EXPR last_test "${test_count} - 1")
foreach(t RANGE ${last_test})
  string(JSON test GET "${json}" tests ${t} name)
  kit_test_kind(kind ${t})
  if(kind STREQUAL "session" OR kind STREQUAL "disabled")
    continue()
  endif()
  set(command)
  string(JSON n LENGTH "${json}" tests ${t} command)
  math(EXPR n "${n} - 1")
  foreach(i RANGE ${n})
    string(JSON item GET "${json}" tests ${t} command ${i})
    list(APPEND command "${item}")
  endforeach()
  list(GET command 0 first)

  if(kind STREQUAL "build_machine")
    # Runs on the build machine: named by what it runs (a CMake script by its name).
    get_filename_component(what ${first} NAME)
    list(FIND command -P script_at)
    if(script_at GREATER -1)
      math(EXPR script_at "${script_at} + 1")
      list(GET command ${script_at} script)
      get_filename_component(script ${script} NAME)
      string(APPEND what " -P ${script}")
    endif()
    kit_padded(shown SKIP ${test})
    list(APPEND on_build_machine "echo ${shown} runs on the build machine only: ${what}"
                                 "call :skipped ${test}")
    continue()
  endif()

  property_of(skip_code ${t} SKIP_RETURN_CODE)
  if(NOT "${skip_code}" STREQUAL "" AND NOT "${skip_code}" STREQUAL "${ALL_SKIPPED}")
    message(FATAL_ERROR "${test}: the kit's runner skips a program only when none of its tests passed")
  endif()
  foreach(unsupported WILL_FAIL SKIP_REGULAR_EXPRESSION PASS_REGULAR_EXPRESSION FAIL_REGULAR_EXPRESSION)
    property_of(value ${t} ${unsupported})
    if(NOT value STREQUAL "")
      message(FATAL_ERROR "${test}: the kit's runner knows no ${unsupported}")
    endif()
  endforeach()
  list(REMOVE_AT command 0)
  list(GET command 0 program)
  if(NOT program IN_LIST PROGRAMS)
    message(FATAL_ERROR "${test} runs ${program}, which is none of the kit's programs")
  endif()
  # ctest runs each program in its own build folder; the kit runs it in bin.
  property_of(folder ${t} WORKING_DIRECTORY)
  get_filename_component(program_folder ${program} DIRECTORY)
  if(folder AND NOT "${folder}" STREQUAL "${program_folder}")
    message(FATAL_ERROR "${test} runs in ${folder}, not beside its program: the kit cannot")
  endif()
  property_of(timeout ${t} TIMEOUT)
  if(timeout STREQUAL "")
    set(timeout 1500)  # ctest's own
  endif()
  string(REGEX REPLACE "\\..*$" "" timeout "${timeout}")

  # The environment: the test data the program finds beside itself; the locale
  # gives Wine the code page, which the runner needs of Windows.
  set(code_page ${CODE_PAGE})
  set(locale ${LOCALE})
  set(arguments)
  property_of(environment ${t} ENVIRONMENT)
  foreach(pair ${environment})
    string(REGEX MATCH "^([^=]+)=(.*)$" matched "${pair}")
    set(variable "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(variable STREQUAL "ROZAZIDI_TEST_DATA")
      if(NOT value STREQUAL "${SOURCE}/tests/data")
        message(FATAL_ERROR "${test} reads its data from ${value}, not from tests/data")
      endif()
    elseif(variable STREQUAL "ROZAZIDI_SMALL_DISK")
      # A disk the build machine mounts while ctest runs: on Windows the case
      # that fills it is skipped, saying what it needs.
    elseif(variable STREQUAL "ROZAZIDI_LOCALE")
      set(locale "${value}")
    else()
      if(variable STREQUAL "ROZAZIDI_ANSI_CODE_PAGE")
        set(code_page "${value}")
      endif()
      kit_value(value ${test} "${value}")
      kit_quoted(quoted "${variable}=${value}")
      list(APPEND arguments "${quoted}")
    endif()
  endforeach()
  get_filename_component(program_name ${program} NAME)
  list(APPEND arguments -- "\"%KIT%bin\\${program_name}\"")
  list(REMOVE_AT command 0)
  foreach(argument ${command})
    kit_value(value ${test} "${argument}")
    kit_quoted(quoted "${value}")
    list(APPEND arguments "${quoted}")
  endforeach()
  list(JOIN arguments " " arguments)
  list(APPEND lines "call :run ${test} ${timeout} ${code_page} ${locale} ${arguments}")
  list(APPEND programs_run ${test})
endforeach()
if(NOT programs_run)
  message(FATAL_ERROR "ctest runs no Windows program in ${BUILD}")
endif()

# --- the folder
set(kit ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${kit}/bin)
foreach(program ${PROGRAMS})
  file(COPY ${program} DESTINATION ${kit}/bin)
endforeach()
foreach(relative ${SOURCE_FILES})
  get_filename_component(parent ${kit}/${relative} DIRECTORY)
  file(COPY ${SOURCE}/${relative} DESTINATION ${parent})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DARCHIVE=${DOWNLOAD} -DOUT=${kit}/download
                        -DNAME=${DOWNLOAD_NAME} -P ${UNPACK}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the download ${DOWNLOAD} could not be unpacked into the kit")
endif()

list(LENGTH programs_run count)
set(script
  "@echo off"
  "rem rozaZIDI's Windows tests: each test program, one after another, one line"
  "rem each (PASS, FAIL or SKIP, with its log in logs\\), and last how many passed."
  "rem Exit status 0 only when every program that ran passed. Made by the build"
  "rem (cmake --build --preset windows --target testkit) from its ctest list."
  "setlocal"
  "set \"KIT=%~dp0\""
  "set ran=0"
  "set passed=0"
  "set skipped=0"
  "set \"skipped_names=\""
  "echo ${NAME}: ${count} test programs. The end-to-end tests move the mouse and"
  "echo press keys in windows of their own: leave the mouse and keyboard alone meanwhile."
  ${lines}
  ${on_build_machine}
  "if %skipped% GTR 0 goto summary_with_skipped"
  "echo %passed% of %ran% test programs passed"
  "goto status"
  ":summary_with_skipped"
  "echo %passed% of %ran% test programs passed, %skipped% skipped: %skipped_names%"
  ":status"
  "if %ran% EQU 0 exit /b 1"
  "if %passed% NEQ %ran% exit /b 1"
  "exit /b 0"
  ""
  "rem call :run <name> <seconds> <code page> <locale> [NAME=VALUE...] -- <program> [arguments...]"
  ":run"
  "\"%KIT%bin\\kit_runner.exe\" %*"
  "set status=%errorlevel%"
  "if %status% EQU 2 goto skipped"
  "set /a ran+=1"
  "if %status% EQU 0 set /a passed+=1"
  "goto :eof"
  ""
  "rem call :skipped <name>"
  ":skipped"
  "set /a skipped+=1"
  "if defined skipped_names set \"skipped_names=%skipped_names%, %~1\""
  "if not defined skipped_names set \"skipped_names=%~1\""
  "goto :eof")
list(JOIN script "\r\n" text)
file(WRITE ${kit}/run-tests.cmd "${text}\r\n")

# --- the archive
file(GLOB_RECURSE entries RELATIVE ${STAGE} ${kit}/*)
reproducible_zip(ARCHIVE ${ARCHIVE} STAGE ${STAGE} ENTRIES ${entries}
                 TIME ${TIME} ZIP ${ZIP} TOUCH ${TOUCH})
message(STATUS "${NAME}.zip: ${count} test programs")
