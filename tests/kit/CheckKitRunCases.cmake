# cmake -DCHECK=<CheckKitRun.cmake> -DTESTS=<a ctest list> -DWORK=<folder> -P CheckKitRunCases.cmake
# The check of the kit's run against ctest's (CheckKitRun.cmake) on summaries
# made up for the small ctest list TESTS (two programs, one host script, the
# session): it passes the faithful one and fails each way a run can differ.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(pass_platform "PASS  platform_tests               59 tests")
set(pass_cp1252 "PASS  profile_differential_cp1252  3 tests")
set(skip_host "SKIP  release_reproducible         runs on the build machine only: cmake -P CompareRebuild.cmake")
set(last_good "2 of 2 test programs passed, 1 skipped: release_reproducible")

# case: <name> <exit status> <whether the check passes> <the summary's lines...>
set(cases
  "as ctest ran them|0|1|${pass_platform}|        skipped A.B: no right|${pass_cp1252}|${skip_host}|${last_good}"
  "another program in place of one of ctest's|0|0|${pass_platform}|PASS  other_tests  1 test|${skip_host}|${last_good}"
  "a program missing|0|0|${pass_platform}|${skip_host}|1 of 1 test programs passed, 1 skipped: release_reproducible"
  "a program failed|1|0|${pass_platform}|FAIL  profile_differential_cp1252  exit code 1|${skip_host}|1 of 2 test programs passed, 1 skipped: release_reproducible"
  "a program skipped|0|0|${pass_platform}|SKIP  profile_differential_cp1252  needs the ANSI code page 1252|${skip_host}|1 of 1 test programs passed, 2 skipped: profile_differential_cp1252, release_reproducible"
  "the host script not listed|0|0|${pass_platform}|${pass_cp1252}|2 of 2 test programs passed"
  "a last line that miscounts|0|0|${pass_platform}|${pass_cp1252}|${skip_host}|2 of 3 test programs passed, 1 skipped: release_reproducible"
  "an exit status that is not 0|1|0|${pass_platform}|${pass_cp1252}|${skip_host}|${last_good}")

set(wrong)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name status passes)
  list(JOIN fields "\n" summary)
  math(EXPR index "${index} + 1")
  file(WRITE ${WORK}/summary-${index}.txt "${summary}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSUMMARY=${WORK}/summary-${index}.txt -DSTATUS=${status}
                          -DTESTS=${TESTS} -DEMULATOR=/src/scripts/wine-run.sh -P ${CHECK}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE said)
  if(passes AND failed)
    list(APPEND wrong "${name}: refused\n${said}")
  elseif(NOT passes AND NOT failed)
    list(APPEND wrong "${name}: let through")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n" wrong)
  message(FATAL_ERROR "${wrong}")
endif()
