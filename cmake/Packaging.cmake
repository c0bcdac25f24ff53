# The download for Windows users: one ZIP archive named with the version, holding
# rozaZIDI.exe (signed when the build is given a certificate, below), a short
# readme in Japanese for beginners and SHA256SUMS of both, in a folder of the
# same name. Every build makes it (build/windows/<name>.zip); the
# package target makes only it and what it holds.
#
# The same commit and tools give the same archive, byte for byte, wherever and
# whenever it is built (tests/release): the program carries no link time and no build paths
# (top-level CMakeLists.txt), and the archive's entries come in a fixed order with
# one time, that of the commit, and nothing of the builder's (MakePackage.cmake).
if(NOT WIN32)
  return()
endif()

set(ROZAZIDI_PACKAGE_NAME "rozaZIDI-${PROJECT_VERSION}-win64")
set(ROZAZIDI_PACKAGE_ZIP ${PROJECT_BINARY_DIR}/${ROZAZIDI_PACKAGE_NAME}.zip)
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
set(readme ${PROJECT_BINARY_DIR}/packaging/${ROZAZIDI_README_JA})
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-ja.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} DESTINATION .)

find_program(ROZAZIDI_ZIP zip)
find_program(ROZAZIDI_TOUCH touch)
if(NOT ROZAZIDI_ZIP OR NOT ROZAZIDI_TOUCH)
  # The tests check the download, so a build with them needs it; the program alone does not.
  if(ROZAZIDI_TESTS)
    message(FATAL_ERROR "The download is made with zip and touch (scripts/setup.sh installs them)")
  endif()
  message(WARNING "zip or touch not found: this build does not make the download")
  return()
endif()

# The entries' time: SOURCE_DATE_EPOCH when the builder sets it, else the commit's;
# a new commit configures again, so the time follows it. Without git: 1980-01-01,
# the first time a ZIP entry can hold.
set(package_time "$ENV{SOURCE_DATE_EPOCH}")
if(NOT package_time)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE package_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_failed)
      set(package_time "")
    elseif(head_log)
      get_filename_component(head_log ${head_log} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
      if(EXISTS ${head_log})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
      endif()
    endif()
  endif()
endif()
if(NOT package_time)
  set(package_time 315532800)
endif()

# Signing, when the build is given a certificate: the download's rozaZIDI.exe
# is signed (Authenticode, SHA-256, osslsigncode; not time-stamped, which would
# need the network) before SHA256SUMS is made. ROZAZIDI_SIGN_PFX names the
# PKCS#12 file holding the certificate and its key: from the environment when
# configuring (it wins when set) or with -D, and kept by the build folder once
# given; -DROZAZIDI_SIGN_PFX= goes back to unsigned. The key's password is read
# from ROZAZIDI_SIGN_PASSWORD in the environment of the build itself, so that no
# file of the tree or of the build holds it. The signing time is the entries'
# time below, which keeps the signed download reproducible too. Without a
# certificate the program is left unsigned.
set(sign_pfx_help "PKCS#12 file with the certificate and key that sign the download (empty: unsigned)")
set(ROZAZIDI_SIGN_PFX "" CACHE FILEPATH "${sign_pfx_help}")
if(DEFINED ENV{ROZAZIDI_SIGN_PFX})
  set(ROZAZIDI_SIGN_PFX "$ENV{ROZAZIDI_SIGN_PFX}" CACHE FILEPATH "${sign_pfx_help}" FORCE)
endif()
set(sign_arguments)
set(sign_depends)
if(ROZAZIDI_SIGN_PFX)
  get_filename_component(sign_pfx "${ROZAZIDI_SIGN_PFX}" ABSOLUTE)
  if(NOT EXISTS "${sign_pfx}")
    message(FATAL_ERROR "ROZAZIDI_SIGN_PFX names no file: ${sign_pfx}")
  endif()
  find_program(ROZAZIDI_OSSLSIGNCODE osslsigncode)
  if(NOT ROZAZIDI_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode (scripts/setup.sh installs it)")
  endif()
  set(sign_arguments -DSIGN_TOOL=${ROZAZIDI_OSSLSIGNCODE} -DSIGN_PFX=${sign_pfx})
  set(sign_depends ${sign_pfx})
  message(STATUS "The download's rozaZIDI.exe is signed with ${sign_pfx}")
endif()

add_custom_command(OUTPUT ${ROZAZIDI_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -DNAME=${ROZAZIDI_PACKAGE_NAME} -DARCHIVE=${ROZAZIDI_PACKAGE_ZIP}
          -DSTAGE=${PROJECT_BINARY_DIR}/package -DTIME=${package_time}
          -DZIP=${ROZAZIDI_ZIP} -DTOUCH=${ROZAZIDI_TOUCH}
          "-DFILES=$<TARGET_FILE:rozaZIDI>;${readme}" ${sign_arguments}
          -P ${CMAKE_CURRENT_LIST_DIR}/MakePackage.cmake
  DEPENDS rozaZIDI ${readme} ${CMAKE_CURRENT_LIST_DIR}/MakePackage.cmake
          ${CMAKE_CURRENT_LIST_DIR}/ReproducibleZip.cmake ${sign_depends}
  COMMENT "Making ${ROZAZIDI_PACKAGE_NAME}.zip"
  VERBATIM)
# A CPack configuration left in the folder by an older build would reserve the name.
file(REMOVE ${PROJECT_BINARY_DIR}/CPackConfig.cmake ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
add_custom_target(package ALL DEPENDS ${ROZAZIDI_PACKAGE_ZIP})
