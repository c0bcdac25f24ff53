# cmake -DROOT=<source tree> [-DEXPECTED=<file>] -P CheckLayers.cmake
# The layers' include rules, read from each source's #include lines:
#   ui        includes only ui/, config/ and toolkit/ (platform types reach it
#             through config/SystemServices.h)
#   toolkit   its core (toolkit/*.h, toolkit/*.cpp, toolkit/headless/) includes
#             nothing of platform/; only toolkit/win32/ uses platform/win/
#   ini       platform/ini/ includes nothing of platform/files/
#   windows   config/ and ui/ include no Windows header
# Fails naming each include that breaks a rule. With EXPECTED, the found breaks
# must be exactly the lines of that file instead (the planted tree's check).
cmake_policy(SET CMP0009 NEW)  # GLOB_RECURSE does not follow symbolic links
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> [-DEXPECTED=<file>] -P CheckLayers.cmake")
endif()

set(windows_header "^([Ww][Ii][Nn][A-Za-z0-9_]*|[Cc][Oo][Mm][Mm][Cc][Tt][Rr][Ll]|[Ss][Hh][Ee][Ll][Ll][Aa][Pp][Ii])\\.[Hh]$")
set(broken)
set(read)

# check_include(<rule> <file relative to ROOT> <include>): appends a break of <rule>, if any.
function(check_include rule file target)
  set(bad FALSE)
  if(rule STREQUAL "ui")
    if(NOT target MATCHES "^<" AND NOT target MATCHES "^\"(ui|config|toolkit)/")
      set(bad TRUE)
    endif()
  elseif(rule STREQUAL "toolkit")
    if(target MATCHES "^\"platform/")
      set(bad TRUE)
    endif()
  elseif(rule STREQUAL "ini")
    if(target MATCHES "^\"platform/files/")
      set(bad TRUE)
    endif()
  elseif(rule STREQUAL "windows")
    if(target MATCHES "^<(.*)>$")
      get_filename_component(name "${CMAKE_MATCH_1}" NAME)
      if(name MATCHES "${windows_header}")
        set(bad TRUE)
      endif()
    endif()
  endif()
  if(NOT rule STREQUAL "windows" AND target MATCHES "\\.\\./")
    set(bad TRUE)  # a path that climbs out of its folder hides where it goes
  endif()
  if(bad)
    set(broken ${broken} "${rule}: ${file} includes ${target}" PARENT_SCOPE)
  endif()
endfunction()

# check_files(<rule> <glob relative to ROOT>...)
function(check_files rule)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${pattern})
    list(SORT files)
    foreach(file ${files})
      list(APPEND read ${file})
      file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" target "${line}")
        check_include(${rule} ${file} "${target}")
      endforeach()
    endforeach()
  endforeach()
  set(broken ${broken} PARENT_SCOPE)
  set(read ${read} PARENT_SCOPE)
endfunction()

check_files(ui ui/*.h ui/*.cpp)
check_files(windows ui/*.h ui/*.cpp config/*.h config/*.cpp)
# GLOB_RECURSE would reach toolkit/win32/: the core is the folder's own files and headless/.
file(GLOB toolkit_core RELATIVE ${ROOT} ${ROOT}/toolkit/*.h ${ROOT}/toolkit/*.cpp)
check_files(toolkit ${toolkit_core} toolkit/headless/*.h toolkit/headless/*.cpp)
check_files(ini platform/ini/*.h platform/ini/*.cpp)

if(NOT read)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()
list(REMOVE_DUPLICATES read)
list(LENGTH read read)

if(EXPECTED)
  file(STRINGS ${EXPECTED} expected REGEX "^[^#]")
  list(SORT expected)
  list(SORT broken)
  if(NOT broken STREQUAL expected)
    string(REPLACE ";" "\n  " broken "${broken}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "the planted includes were not caught as expected.\nfound:\n  ${broken}\nexpected:\n  ${expected}")
  endif()
  list(LENGTH broken count)
  message(STATUS "${count} planted includes caught, and none of the allowed ones")
  return()
endif()

if(broken)
  string(REPLACE ";" "\n  " broken "${broken}")
  message(FATAL_ERROR "includes that break the layers (tests/layers/CheckLayers.cmake):\n  ${broken}")
endif()
message(STATUS "${read} sources read: every include keeps to its layer")
