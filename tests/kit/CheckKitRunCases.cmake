# cmake -DCHECK=<CheckKitRun.cmake> -DDATA=<tests/data/kit> -DWORK=<folder> -P CheckKitRunCases.cmake
# The check of the kit's run against ctest's (CheckKitRun.cmake), on summaries
# made up for a small ctest list (DATA/ctest-tests.json: two programs, one host
# script, the session) and two of its runs (all passed; one program skipped):
# it passes the faithful ones and fails each way a run can differ.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/FailIfWrong.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(pass_platform "PASS  platform_tests               59 tests passed")
set(pass_cp1252 "PASS  profile_differential_cp1252  3 tests passed")
set(skip_cp1252 "SKIP  profile_differential_cp1252  3 of 3 tests skipped")
set(skip_host "SKIP  release_reproducible         runs on the build machine only: cmake -P CompareRebuild.cmake")
set(last_good "2 of 2 test programs passed, 1 skipped: release_reproducible")
set(last_one_skipped "1 of 1 test programs passed, 2 skipped: profile_differential_cp1252, release_reproducible")

# <name>|<ctest's run: results file>|<exit status>|<whether the check passes>|<the summary's lines...>
set(cases
  "as ctest ran them|ctest-results.xml|0|1|${pass_platform}|        skipped A.B: no right|${pass_cp1252}|${skip_host}|${last_good}"
  "skipped as ctest skipped it|ctest-results-one-skipped.xml|0|1|${pass_platform}|${skip_cp1252}|${skip_host}|${last_one_skipped}"
  "passed where ctest skipped it|ctest-results-one-skipped.xml|0|0|${pass_platform}|${pass_cp1252}|${skip_host}|${last_good}"
  "another program in place of one of ctest's|ctest-results.xml|0|0|${pass_platform}|PASS  other_tests  1 test passed|${skip_host}|${last_good}"
  "a program missing|ctest-results.xml|0|0|${pass_platform}|${skip_host}|1 of 1 test programs passed, 1 skipped: release_reproducible"
  "a program failed|ctest-results.xml|1|0|${pass_platform}|FAIL  profile_differential_cp1252  exit code 1|${skip_host}|1 of 2 test programs passed, 1 skipped: release_reproducible"
  "a program skipped that ctest passed|ctest-results.xml|0|0|${pass_platform}|${skip_cp1252}|${skip_host}|${last_one_skipped}"
  "the host script not listed|ctest-results.xml|0|0|${pass_platform}|${pass_cp1252}|2 of 2 test programs passed"
  "the host script not listed, but counted|ctest-results.xml|0|0|${pass_platform}|${pass_cp1252}|2 of 2 test programs passed, 1 skipped: release_reproducible"
  "a last line that miscounts|ctest-results.xml|0|0|${pass_platform}|${pass_cp1252}|${skip_host}|2 of 3 test programs passed, 1 skipped: release_reproducible"
  "a last line that names another|ctest-results.xml|0|0|${pass_platform}|${pass_cp1252}|${skip_host}|2 of 2 test programs passed, 1 skipped: package_unpack"
  "no last line|ctest-results.xml|0|0|${pass_platform}|${pass_cp1252}|${skip_host}"
  "an exit status that is not 0|ctest-results.xml|1|0|${pass_platform}|${pass_cp1252}|${skip_host}|${last_good}")

set(wrong)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name results status passes)
  list(JOIN fields "\n" summary)
  math(EXPR index "${index} + 1")
  file(WRITE ${WORK}/summary-${index}.txt "${summary}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSUMMARY=${WORK}/summary-${index}.txt -DSTATUS=${status}
                          -DTESTS=${DATA}/ctest-tests.json -DRESULTS=${DATA}/${results}
                          -DEMULATOR=/src/scripts/wine-run.sh -P ${CHECK}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE said)
  if(passes AND failed)
    list(APPEND wrong "${name}: refused\n${said}")
  elseif(NOT passes AND NOT failed)
    list(APPEND wrong "${name}: let through")
  endif()
endforeach()
fail_if_wrong("${wrong}")
