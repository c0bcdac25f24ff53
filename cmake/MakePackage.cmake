# cmake -DNAME=<folder> -DARCHIVE=<zip> -DSTAGE=<dir> -DTIME=<seconds since 1970>
#       -DZIP=<zip> -DTOUCH=<touch> -DFILES=<file;...> -P MakePackage.cmake
# Puts FILES and SHA256SUMS of them into STAGE/NAME and zips that folder into
# ARCHIVE, so that the same files always give the same bytes: the entries are
# sorted, all carry TIME (UTC) and the same permissions, and hold no extra fields
# (owner, other times) and no folder entries.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${NAME})
set(names)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(COPY ${file} DESTINATION ${STAGE}/${NAME})
  list(APPEND names ${name})
endforeach()
list(SORT names)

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
  file(CHMOD ${STAGE}/${NAME}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND ${TOUCH} -d @${TIME} ${STAGE}/${NAME}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot set the time of ${name}")
  endif()
  list(APPEND entries ${NAME}/${name})
endforeach()

# A ZIP entry's time is local time: in UTC it is the same for every builder.
set(ENV{TZ} UTC)
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${ZIP} -X -D -q ${ARCHIVE} ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip could not make ${ARCHIVE}")
endif()
