# The download for Windows users: one ZIP archive named with the version, holding
# rozaZIDI.exe and a short readme in Japanese for beginners, in a folder of the
# same name. Made by `cmake --build --preset windows --target package`.
if(NOT WIN32)
  return()
endif()

set(ROZAZIDI_PACKAGE_NAME "rozaZIDI-${PROJECT_VERSION}-win64")
set(ROZAZIDI_README_JA "README-ja.txt")

# The version as the about text shows it: V.465.01.2000 (minor at least two
# digits, revision at least four).
function(rozazidi_padded var number digits)
  set(text "${number}")
  string(LENGTH "${text}" length)
  while(length LESS digits)
    set(text "0${text}")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
rozazidi_padded(shown_minor ${PROJECT_VERSION_MINOR} 2)
rozazidi_padded(shown_revision ${PROJECT_VERSION_PATCH} 4)
set(ROZAZIDI_SHOWN_VERSION "V.${PROJECT_VERSION_MAJOR}.${shown_minor}.${shown_revision}")

install(TARGETS rozaZIDI RUNTIME DESTINATION .)
# Windows Notepad reads it as it is meant: UTF-8 with a byte order mark, CR LF.
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-ja.txt.in
               ${PROJECT_BINARY_DIR}/packaging/${ROZAZIDI_README_JA} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ROZAZIDI_README_JA} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rozaZIDI)
set(CPACK_PACKAGE_VENDOR "The rozaZIDI developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${ROZAZIDI_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
