# Build tools for the browser build: zynpack and the font embedder are host
# programs, taken from a native build (ZYN_HOST_BUILD, default build/).
set(ZYN_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "native build holding zynpack and fontembed")
set(ZYN_CONSOLE_FONT "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "8x16 code page 437 console font")
set(ZYN_HOST_ZYNPACK "${ZYN_HOST_BUILD}/zynpack")
set(ZYN_HOST_FONTEMBED "${ZYN_HOST_BUILD}/tools/fontembed")
foreach(tool ${ZYN_HOST_ZYNPACK} ${ZYN_HOST_FONTEMBED})
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "host tool ${tool} missing: build the native zynpack and fontembed first (scripts/build-web does)")
  endif()
endforeach()

set(ZYN_FONT_CPP ${CMAKE_BINARY_DIR}/gen/console_font.cpp)
add_custom_command(OUTPUT ${ZYN_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen
  COMMAND ${ZYN_HOST_FONTEMBED} ${ZYN_CONSOLE_FONT} ${ZYN_FONT_CPP}
  DEPENDS ${ZYN_HOST_FONTEMBED} ${ZYN_CONSOLE_FONT}
  COMMENT "Embedding the console font")
add_library(zyn_console_font STATIC ${ZYN_FONT_CPP})
target_include_directories(zyn_console_font PUBLIC ${CMAKE_SOURCE_DIR}/src)

# The same contract as the native zyn_issue_library (tools/CMakeLists.txt).
function(zyn_issue_library target symbol srcdir)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${srcdir}/*)
  set(out ${CMAKE_BINARY_DIR}/gen/${target}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen
    COMMAND ${ZYN_HOST_ZYNPACK} build --symbol ${symbol} --out ${out} ${srcdir}
    DEPENDS ${ZYN_HOST_ZYNPACK} ${inputs}
    COMMENT "Building issue ${srcdir}")
  add_library(${target} STATIC ${out})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
