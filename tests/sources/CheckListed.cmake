# cmake -DROOT=<source tree> -P CheckListed.cmake
cmake_policy(SET CMP0009 NEW)  # GLOB_RECURSE does not follow symbolic links
# The build names its sources one by one, so a new .cpp file that no list names
# would quietly stay out of it (and its tests would never run). Fails naming each
# .cpp file whose name (without .cpp) is not in the CMakeLists.txt nearest to it:
# its own folder's, or the first one up the tree.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckListed.cmake")
endif()

# The source folders only: the build folders hold a Wine prefix, whose drive
# letters lead back to the whole file system.
set(sources)
foreach(top app bench config platform tests toolkit ui)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
# The planted sources the layers' check reads as text.
list(FILTER sources EXCLUDE REGEX "^tests/layers/planted/")
list(SORT sources)

set(unlisted)
foreach(source ${sources})
  get_filename_component(folder ${source} DIRECTORY)
  while(NOT EXISTS ${ROOT}/${folder}/CMakeLists.txt AND NOT folder STREQUAL "")
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  set(list_file ${ROOT}/${folder}/CMakeLists.txt)
  if(NOT DEFINED text_of_${folder})
    file(READ ${list_file} text_of_${folder})
  endif()
  get_filename_component(stem ${source} NAME_WE)
  if(NOT text_of_${folder} MATCHES "(^|[^A-Za-z0-9_])${stem}([^A-Za-z0-9_]|$)")
    list(APPEND unlisted "${source} (not in ${folder}/CMakeLists.txt)")
  endif()
endforeach()

list(LENGTH sources count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} sources found under ${ROOT}")
endif()
if(unlisted)
  string(REPLACE ";" "\n  " unlisted "${unlisted}")
  message(FATAL_ERROR "sources no CMakeLists.txt names:\n  ${unlisted}")
endif()
message(STATUS "${count} sources, each named in its CMakeLists.txt")
