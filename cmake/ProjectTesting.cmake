# GoogleTest for both builds: the system package natively, built from its sources for mingw.
if(NOT ROZAZIDI_TESTS)
  return()
endif()
enable_testing()
if(CMAKE_CROSSCOMPILING)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Newer GoogleTest sources define these names themselves.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# The Windows tests run under Wine on a virtual display of their own. Every one of
# them needs this fixture, which ctest runs first (and last) even when only some
# tests are chosen: it starts the display and readies the Wine prefix, and then
# stops the display and the prefix's Wine server (scripts/wine-session.sh).
if(CMAKE_CROSSCOMPILING)
  add_test(NAME wine_session_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session.sh start)
  add_test(NAME wine_session_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session.sh stop)
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session LABELS session TIMEOUT 300)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session LABELS session)
endif()

# A test program none of whose tests passed, every one skipped (GTEST_SKIP:
# what it needs is missing here), ends with this exit code (its main,
# tests/support/TestMain.cpp) and is reported as skipped, not as passed; the
# Windows test kit's runner reads it the same way (tests/kit). A program with a
# failed test fails, whatever else it printed.
set(ROZAZIDI_ALL_SKIPPED 77)

# rozazidi_add_test(NAME SOURCES src... LIBS lib... LABELS label...)
# One test executable NAME (named <area>_tests) and its ctest entry. Each links
# GoogleTest and the shared test helpers (tests/support: rozazidi_test_support);
# LABELS names its suite (unit, faults, wine, e2e) for ctest -L and -LE. Under the
# cross build it runs through the Wine emulator, inside the Wine session above.
function(rozazidi_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT name MATCHES "_tests$")
    message(FATAL_ERROR "rozazidi_add_test(${name}): test executables are named <area>_tests")
  endif()
  if(NOT T_SOURCES OR NOT T_LABELS)
    message(FATAL_ERROR "rozazidi_add_test(${name}): SOURCES and LABELS are required")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} rozazidi_test_support rozazidi_test_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ROZAZIDI_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    LABELS "${T_LABELS}" SKIP_RETURN_CODE ${ROZAZIDI_ALL_SKIPPED})
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  endif()
endfunction()

# rozazidi_add_code_page_runs(NAME EXECUTABLE ARGS...): ctest entries NAME_cp<number>
# that run the Windows test EXECUTABLE again under the ANSI code pages 1252, 936, 949
# and 950, each chosen by its locale (scripts/wine-env.sh), in the Wine session.
function(rozazidi_add_code_page_runs name executable)
  foreach(page 1252:en_US 936:zh_CN 949:ko_KR 950:zh_TW)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 number)
    list(GET page 1 locale)
    add_test(NAME ${name}_cp${number} COMMAND ${executable} ${ARGN})
    set(environment "ROZAZIDI_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
        "ROZAZIDI_LOCALE=${locale}.UTF-8" "ROZAZIDI_ANSI_CODE_PAGE=${number}")
    set_tests_properties(${name}_cp${number} PROPERTIES
      LABELS wine ENVIRONMENT "${environment}" FIXTURES_REQUIRED wine_session
      SKIP_RETURN_CODE ${ROZAZIDI_ALL_SKIPPED})
  endforeach()
endfunction()
