# The Windows test kit: rozaZIDI-tests-<version>-win64.zip, made by the target
# testkit (not by every build) in the build folder. It holds every Windows test
# program ctest runs in this build, the helper programs they start, the program
# and the download, the files of the source tree the tests read, and
# run-tests.cmd, which runs each program on a Windows machine as ctest runs it
# under Wine and prints one line for each and how many passed (MakeTestKit.cmake).
# A test joins the kit by being a ctest entry of this build: nothing here names one.
if(NOT WIN32 OR NOT ROZAZIDI_TESTS OR NOT TARGET package)
  return()
endif()

set(ROZAZIDI_TESTKIT_NAME "rozaZIDI-tests-${PROJECT_VERSION}-win64")
set(ROZAZIDI_TESTKIT_ZIP ${PROJECT_BINARY_DIR}/${ROZAZIDI_TESTKIT_NAME}.zip)

# The programs: every executable made under tests/ (the test programs, their
# helpers, the kit's runner) and the program itself.
function(rozazidi_executables_under dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    rozazidi_executables_under(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
rozazidi_executables_under(${PROJECT_SOURCE_DIR}/tests kit_targets)
list(APPEND kit_targets rozaZIDI)
set(kit_programs)
foreach(target ${kit_targets})
  list(APPEND kit_programs "$<TARGET_FILE:${target}>")
endforeach()
list(JOIN kit_programs ";" kit_programs)

# What the tests read of the source tree (test_support::TestDataFolder: tests/data
# and the readme beside it), in the same places in the kit.
set(kit_source_files tests/data packaging/README-ja.txt.in)
# The build folders ctest names to the tests, and theirs in the kit: the
# download as its test's set-up unpacks it (tests/e2e), and the screenshots.
set(kit_folders
  "${PROJECT_SOURCE_DIR}/tests/data=tests\\data"
  "${PROJECT_BINARY_DIR}/tests/e2e/package=download"
  "${PROJECT_BINARY_DIR}/tests/e2e/screenshots=screenshots")
list(JOIN kit_folders ";" kit_folders)

# The Wine session's locale, and so its ANSI code page (scripts/wine-env.sh):
# what every run needs of Windows unless ctest gives it another.
set(kit_locale ja_JP.UTF-8)
set(kit_code_page 932)

if(NOT DEFINED package_time)
  message(FATAL_ERROR "TestKit.cmake takes the download's time (package_time, Packaging.cmake)")
endif()
add_custom_target(testkit
  COMMAND ${CMAKE_COMMAND} -DNAME=${ROZAZIDI_TESTKIT_NAME} -DARCHIVE=${ROZAZIDI_TESTKIT_ZIP}
          -DSTAGE=${PROJECT_BINARY_DIR}/testkit -DTIME=${package_time}
          -DZIP=${ROZAZIDI_ZIP} -DTOUCH=${ROZAZIDI_TOUCH} -DCTEST=${CMAKE_CTEST_COMMAND}
          -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
          -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          "-DPROGRAMS=${kit_programs}" "-DSOURCE_FILES=${kit_source_files}"
          "-DFOLDERS=${kit_folders}"
          -DDOWNLOAD=${ROZAZIDI_PACKAGE_ZIP} -DDOWNLOAD_NAME=${ROZAZIDI_PACKAGE_NAME}
          -DUNPACK=${PROJECT_SOURCE_DIR}/tests/e2e/UnpackPackage.cmake
          -DCODE_PAGE=${kit_code_page} -DLOCALE=${kit_locale} "-DALL_SKIPPED=${ROZAZIDI_ALL_SKIPPED}"
          -P ${CMAKE_CURRENT_LIST_DIR}/MakeTestKit.cmake
  BYPRODUCTS ${ROZAZIDI_TESTKIT_ZIP}
  COMMENT "Making ${ROZAZIDI_TESTKIT_NAME}.zip"
  VERBATIM)
add_dependencies(testkit package ${kit_targets})
