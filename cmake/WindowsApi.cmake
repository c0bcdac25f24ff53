# How the Win32 code sees the Windows headers (Windows builds only):
#   rozazidi_windows_api   the wide (UTF-16) functions under their plain names;
#   rozazidi_windows7_api  the same, declaring only what Windows 7 has, for the
#                          program's own code (what is newer is looked up at run
#                          time). The tests call newer functions directly, so
#                          they take the first.
if(NOT WIN32 OR TARGET rozazidi_windows_api)
  return()
endif()
add_library(rozazidi_windows_api INTERFACE)
target_compile_definitions(rozazidi_windows_api INTERFACE UNICODE _UNICODE)

add_library(rozazidi_windows7_api INTERFACE)
target_link_libraries(rozazidi_windows7_api INTERFACE rozazidi_windows_api)
target_compile_definitions(rozazidi_windows7_api INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601)
