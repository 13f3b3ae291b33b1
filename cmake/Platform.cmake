# A platform seam is a header and one source per platform, <unit>_<platform>.cpp; CMake picks
# the platform's sources, so no source holds an #ifdef for the platform in the middle of logic.
if(WIN32)
  set(WENDMARK_PLATFORM windows)
  # The Windows headers without their rarely used parts and without min/max macros (libstdc++
  # defines NOMINMAX the same way).
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
else()
  set(WENDMARK_PLATFORM posix)
endif()

# Adds <dir>/<unit>_<platform>.cpp for each unit.
function(wendmark_platform_sources target)
  foreach(unit IN LISTS ARGN)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${unit}_${WENDMARK_PLATFORM}.cpp)
  endforeach()
endfunction()

# A layer's library: its own include folder is the only one it exports, so that a layer can
# include the headers of the layers it links and no others.
function(wendmark_layer target alias)
  add_library(${target} STATIC ${ARGN})
  add_library(${alias} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  wendmark_warnings(${target})
endfunction()
