# cmake -DDIR=<folder> -DCONVERT=<convert> -P ScreenshotsToPng.cmake
file(GLOB shots ${DIR}/*.bmp)
foreach(bmp ${shots})
  string(REGEX REPLACE "\\.bmp$" ".png" png ${bmp})
  execute_process(COMMAND ${CONVERT} ${bmp} ${png} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot convert ${bmp}")
  endif()
endforeach()
