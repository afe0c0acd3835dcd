# One static library per subsystem directory, from whatever sources it holds.
# zyn_add_subsystem(NAME [DEPS lib...])
function(zyn_add_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(srcs)
    add_library(zyn_${name} STATIC ${srcs})
    target_include_directories(zyn_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zyn_${name} PUBLIC ${A_DEPS})
  else()
    add_library(zyn_${name} INTERFACE)
    target_include_directories(zyn_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zyn_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# Test executable per tests/ subdirectory: test_NAME from tests/NAME/*.cpp.
function(zyn_add_test_dir name)
  cmake_parse_arguments(A "SERIAL" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} zyn_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    ZYN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZYN_SHARED_FIXTURES="${CMAKE_SOURCE_DIR}/../shared/fixtures"
    ZYN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A GTEST_SKIP is a skip in CTest too, not a pass.
  set(props LABELS ${name} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(A_SERIAL)
    # Real windows and real timing: run alone, not beside a machine full of other tests.
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
