# Build tools for the browser build: zynpack, the font embedder and the icon maker are host
# programs, taken from a native build (ZYN_HOST_BUILD, default build/).
set(ZYN_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "native build holding zynpack and fontembed")
set(ZYN_ZYNPACK "${ZYN_HOST_BUILD}/zynpack")
set(ZYN_FONTEMBED "${ZYN_HOST_BUILD}/tools/fontembed")
set(ZYN_ICONMAKE "${ZYN_HOST_BUILD}/tools/iconmake")
foreach(tool ${ZYN_ZYNPACK} ${ZYN_FONTEMBED} ${ZYN_ICONMAKE})
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "host tool ${tool} missing: build the native zynpack, fontembed and iconmake first (scripts/build-web does)")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/ZynLibs.cmake)
zyn_console_font_library()
