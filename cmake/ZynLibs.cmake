# One static library per subsystem directory, from the sources it lists.
# zyn_add_subsystem(NAME SOURCES file... [DEPS lib...]): files relative to src/NAME/.
function(zyn_add_subsystem name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/${name}/)
  add_library(zyn_${name} STATIC ${A_SOURCES})
  target_include_directories(zyn_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(zyn_${name} PUBLIC ${A_DEPS})
endfunction()

# The tools that make the generated sources: the targets of this build, or in
# the browser build the host's programs (cmake/ZynWeb.cmake sets these first).
if(NOT DEFINED ZYN_ZYNPACK)
  set(ZYN_ZYNPACK zynpack)
endif()
if(NOT DEFINED ZYN_FONTEMBED)
  set(ZYN_FONTEMBED fontembed)
endif()

# The VGA console font, read from console-data at build time and embedded.
set(ZYN_CONSOLE_FONT "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "8x16 code page 437 console font")

# zyn_console_font_library(): the library zyn_console_font, the font embedded
# by ${ZYN_FONTEMBED}; called in the directory that holds the embedder.
function(zyn_console_font_library)
  set(out ${CMAKE_BINARY_DIR}/gen/console_font.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen
    COMMAND ${ZYN_FONTEMBED} ${ZYN_CONSOLE_FONT} ${out}
    DEPENDS ${ZYN_FONTEMBED} ${ZYN_CONSOLE_FONT}
    COMMENT "Embedding the console font")
  add_library(zyn_console_font STATIC ${out})
  target_include_directories(zyn_console_font PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# zyn_issue_library(TARGET SYMBOL SOURCE_DIR): compile an issue's sources into a
# library that defines `const zyn::Issue& SYMBOL()`. Every file of the issue's
# folder is an input: an issue is whatever its folder holds.
function(zyn_issue_library target symbol srcdir)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${srcdir}/*)
  set(out ${CMAKE_BINARY_DIR}/gen/${target}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen
    COMMAND ${ZYN_ZYNPACK} build --symbol ${symbol} --out ${out} ${srcdir}
    DEPENDS ${ZYN_ZYNPACK} ${inputs}
    COMMENT "Building issue ${srcdir}")
  add_library(${target} STATIC ${out})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  # The packed issue is read at its first use by the one issue-file reader.
  target_link_libraries(${target} PUBLIC zyn_embedded)
endfunction()

# Test executable per tests/ subdirectory: test_NAME from the listed files.
# zyn_add_test_dir(NAME [SERIAL] SOURCES file... [DEPS lib...]): files relative to tests/NAME/.
function(zyn_add_test_dir name)
  cmake_parse_arguments(A "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/${name}/)
  add_executable(test_${name} ${A_SOURCES})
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
