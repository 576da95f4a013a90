# Helpers shared by every subsystem's CMakeLists.txt.

# velmora_subsystem(NAME [DEPENDS lib...] [PRIVATE_DEPENDS lib...]
#                   [HEADERS_FROM lib...])
# One static library per folder of src/, built from every .cpp in it.
# HEADERS_FROM takes only the include folders of libraries the subsystem
# opens itself when first needed (platform/shared_library.h), so that the
# program does not load them at start.
# A folder without sources yet is an interface library, so that others can
# already name it as a dependency.
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;HEADERS_FROM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target velmora_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    foreach(library IN LISTS ARG_HEADERS_FROM)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# velmora_test(NAME SOURCES... LIBS lib... [PROPERTIES name value...])
# One GoogleTest executable; every test in it becomes a CTest test, with
# the extra CTest properties given. The discovery flattens the properties
# into one list, so each property here holds a single value.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ${ARG_PROPERTIES} TIMEOUT 120 ENVIRONMENT SDL_VIDEODRIVER=dummy
               ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy)
endfunction()
