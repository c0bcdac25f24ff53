# What ctest runs, as the Windows test kit sees it: included by the kit's
# making (MakeTestKit.cmake) and by the check of its run (tests/kit/CheckKitRun.cmake),
# so that both count the same tests as programs. Both read the caller's `json`
# (ctest --show-only=json-v1) and `emulator` (the real path of the tests' emulator).

# A property of test number test_index (a list where ctest gives an array);
# empty when the test has none.
function(property_of out test_index name)
  set(${out} "" PARENT_SCOPE)
  string(JSON count ERROR_VARIABLE none LENGTH "${json}" tests ${test_index} properties)
  if(none OR count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key GET "${json}" tests ${test_index} properties ${i} name)
    if(key STREQUAL name)
      string(JSON type TYPE "${json}" tests ${test_index} properties ${i} value)
      if(type STREQUAL "ARRAY")
        set(values)
        string(JSON n LENGTH "${json}" tests ${test_index} properties ${i} value)
        if(n GREATER 0)
          math(EXPR n "${n} - 1")
          foreach(j RANGE ${n})
            string(JSON item GET "${json}" tests ${test_index} properties ${i} value ${j})
            list(APPEND values "${item}")
          endforeach()
        endif()
        set(${out} "${values}" PARENT_SCOPE)
      else()
        string(JSON item GET "${json}" tests ${test_index} properties ${i} value)
        set(${out} "${item}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# What test number test_index is: "session" (the Wine session's own set-up and
# clean-up, fixture wine_session: on Windows, the user's desktop), "disabled",
# "program" (a Windows program run through the emulator), or "build_machine"
# (anything else: it runs on the build machine only).
function(kit_test_kind out test_index)
  property_of(setup ${test_index} FIXTURES_SETUP)
  property_of(cleanup ${test_index} FIXTURES_CLEANUP)
  property_of(disabled ${test_index} DISABLED)
  string(JSON first GET "${json}" tests ${test_index} command 0)
  get_filename_component(first "${first}" REALPATH)
  if("wine_session" IN_LIST setup OR "wine_session" IN_LIST cleanup)
    set(${out} session PARENT_SCOPE)
  elseif(disabled)
    set(${out} disabled PARENT_SCOPE)
  elseif("${first}" STREQUAL "${emulator}")
    set(${out} program PARENT_SCOPE)
  else()
    set(${out} build_machine PARENT_SCOPE)
  endif()
endfunction()
