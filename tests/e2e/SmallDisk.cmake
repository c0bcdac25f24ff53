# cmake -DACTION=mount|unmount -DDIR=<folder> -P SmallDisk.cmake
# A disk of 2 MB for the end-to-end tests to fill: a tmpfs mounted over DIR.
# Mounting needs root on a Linux host; where it is not permitted, nothing is
# mounted and the test that needs it says so and skips.
if(ACTION STREQUAL "mount")
  file(MAKE_DIRECTORY ${DIR})
  execute_process(COMMAND mount -t tmpfs -o size=2m,mode=0777 rozazidi-small-disk ${DIR}
                  RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(STATUS "no small disk for the end-to-end tests: ${why}")
  endif()
elseif(ACTION STREQUAL "unmount")
  execute_process(COMMAND umount -l ${DIR} RESULT_VARIABLE failed ERROR_QUIET)
else()
  message(FATAL_ERROR "usage: cmake -DACTION=mount|unmount -DDIR=<folder> -P SmallDisk.cmake")
endif()
