# cmake -DNAME=<folder> -DARCHIVE=<zip> -DSTAGE=<dir> -DTIME=<seconds since 1970>
#       -DZIP=<zip> -DTOUCH=<touch> -DFILES=<file;...>
#       [-DSIGN_TOOL=<osslsigncode> -DSIGN_PFX=<certificate and key>] -P MakePackage.cmake
# Puts FILES (the programs among them signed, given SIGN_PFX) and SHA256SUMS of
# them into STAGE/NAME and zips that folder into ARCHIVE, so that the same files
# always give the same bytes (ReproducibleZip.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/ReproducibleZip.cmake)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${NAME})
set(names)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(COPY ${file} DESTINATION ${STAGE}/${NAME})
  list(APPEND names ${name})
endforeach()
list(SORT names)

# Signing, when given SIGN_PFX: each program is signed in place, before its sum
# is taken. The password comes from the environment (ROZAZIDI_SIGN_PASSWORD) and
# reaches osslsigncode through a file only its owner can read, outside the
# folder that is zipped and removed at once, never on a command line.
if(SIGN_PFX)
  set(password_file ${STAGE}/sign-password)
  if(NOT "$ENV{ROZAZIDI_SIGN_PASSWORD}" STREQUAL "")
    file(TOUCH ${password_file})
    file(CHMOD ${password_file} PERMISSIONS OWNER_READ OWNER_WRITE)
    file(WRITE ${password_file} "$ENV{ROZAZIDI_SIGN_PASSWORD}")
    set(password -readpass ${password_file})
  endif()
  foreach(name ${names})
    if(NOT name MATCHES "\\.exe$")
      continue()
    endif()
    set(program ${STAGE}/${NAME}/${name})
    execute_process(COMMAND ${SIGN_TOOL} sign -pkcs12 ${SIGN_PFX} ${password} -h sha256 -n rozaZIDI
                            -time ${TIME} -in ${program} -out ${program}.signed
                    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(failed)
      file(REMOVE ${password_file} ${program}.signed)
      message(FATAL_ERROR "cannot sign ${name} with ${SIGN_PFX} (its password is taken from ROZAZIDI_SIGN_PASSWORD):\n${log}")
    endif()
    file(RENAME ${program}.signed ${program})
  endforeach()
  file(REMOVE ${password_file})
endif()

set(sums "")
foreach(name ${names})
  file(SHA256 ${STAGE}/${NAME}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${STAGE}/${NAME}/SHA256SUMS "${sums}")
list(APPEND names SHA256SUMS)
list(SORT names)

set(entries)
foreach(name ${names})
  list(APPEND entries ${NAME}/${name})
endforeach()
reproducible_zip(ARCHIVE ${ARCHIVE} STAGE ${STAGE} ENTRIES ${entries}
                 TIME ${TIME} ZIP ${ZIP} TOUCH ${TOUCH})
