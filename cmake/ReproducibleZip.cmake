# reproducible_zip(ARCHIVE <zip> STAGE <dir> ENTRIES <relative;...>
#                  TIME <seconds since 1970> ZIP <zip> TOUCH <touch>)
# Zips ENTRIES (files, relative to STAGE) into ARCHIVE so that the same files
# always give the same bytes: the entries are sorted, all carry TIME (UTC) and
# the same permissions, and hold no extra fields (owner, other times) and no
# folder entries. For the scripts that make the download and the test kit.
function(reproducible_zip)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "ARCHIVE;STAGE;TIME;ZIP;TOUCH" "ENTRIES")
  set(entries ${arg_ENTRIES})
  list(SORT entries)
  foreach(entry ${entries})
    file(CHMOD ${arg_STAGE}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  execute_process(COMMAND ${arg_TOUCH} -d @${arg_TIME} ${entries}
                  WORKING_DIRECTORY ${arg_STAGE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot set the time of the files in ${arg_STAGE}")
  endif()
  # A ZIP entry's time is local time: in UTC it is the same for every builder.
  set(ENV{TZ} UTC)
  file(REMOVE ${arg_ARCHIVE})
  execute_process(COMMAND ${arg_ZIP} -X -D -q ${arg_ARCHIVE} ${entries}
                  WORKING_DIRECTORY ${arg_STAGE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zip could not make ${arg_ARCHIVE}")
  endif()
endfunction()
