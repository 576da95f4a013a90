# Fails when a source file under src/ includes a header of a library that
# comes after its own in the order of src/CMakeLists.txt (lowest first):
# each library may use only those listed before it; and when a header kept
# private to its folder is included from outside it (anywhere in the tree:
# src/, tools/, bench/, fuzz/ and tests/, whose folder for a library mirrors
# it).
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_includes.cmake

cmake_policy(SET CMP0057 NEW)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: SOURCE_DIR is not set")
endif()
set(src "${SOURCE_DIR}/src")

# The libraries in order, as folders relative to src/.
file(STRINGS "${src}/CMakeLists.txt" lines REGEX "^add_subdirectory\\(")
set(folders "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^add_subdirectory\\(([^) ]+)\\).*" "\\1" folder "${line}")
  list(APPEND folders "${folder}")
endforeach()
list(LENGTH folders folder_count)
if(folder_count EQUAL 0)
  message(FATAL_ERROR "check_includes: no libraries listed in ${src}/CMakeLists.txt")
endif()

# The position of the library a path below src/ belongs to: the longest
# listed folder that is a prefix of it; -1 for none.
function(library_of path out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/" AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp")
set(wrong "")
foreach(source IN LISTS sources)
  library_of("${source}" own)
  if(own EQUAL -1)
    continue()  # the executable's own files sit on top of everything
  endif()
  list(GET folders ${own} own_folder)
  file(STRINGS "${src}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${include}")
    library_of("${header}" used)
    if(used GREATER own)
      list(GET folders ${used} used_folder)
      list(APPEND wrong "src/${source}: includes ${header} (${used_folder}/ comes after ${own_folder}/)")
    endif()
  endforeach()
endforeach()

# Headers private to their folder: the interpreter core is reached only
# through script/engine.h, script/interpreter.h and script/module_host.h.
set(private_headers "script/velmora.h")
file(GLOB_RECURSE everything RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp"
     "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/fuzz/*.h" "${SOURCE_DIR}/fuzz/*.cpp"
     "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp")
foreach(source IN LISTS everything)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${include}")
    if(NOT header IN_LIST private_headers)
      continue()
    endif()
    get_filename_component(owner "${header}" DIRECTORY)
    string(FIND "${source}" "src/${owner}/" in_src)
    string(FIND "${source}" "tests/${owner}/" in_tests)
    if(NOT in_src EQUAL 0 AND NOT in_tests EQUAL 0)
      list(APPEND wrong "${source}: includes ${header}, which is private to ${owner}/")
    endif()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "Includes against the library order of src/CMakeLists.txt or a folder's private header:\n  ${text}")
endif()
message(STATUS "check_includes: ${folder_count} libraries, every include follows their order")
