# fail_if_wrong(<what went wrong; one item a case>)
# The end of a script that runs a table of cases: every case that went wrong
# is said at once, one after another, and the script fails; none, it passes.
function(fail_if_wrong wrong)
  if(wrong)
    list(JOIN wrong "\n" wrong)
    message(FATAL_ERROR "${wrong}")
  endif()
endfunction()
