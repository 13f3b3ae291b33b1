# Libraries we build on. A static copy is preferred where Debian ships one: a short-lived
# command-line program pays for every shared object the loader has to map at start.

if(WIN32)
  # The Windows build (cmake/toolchain_mingw64.cmake): yaml-cpp, FreeType, HarfBuzz and
  # GoogleTest from the prefix of scripts/windows_deps.sh, zlib from the MinGW sysroot,
  # RapidJSON's headers from the host; MD5 and HTTPS are the system's own (BCrypt, and WinHTTP,
  # which the HTTPS client loads at run time).
  # Everything is linked statically by the toolchain's flags.
  find_package(Threads REQUIRED)
  find_package(yaml-cpp CONFIG REQUIRED)
  find_package(freetype CONFIG REQUIRED)
  find_package(harfbuzz CONFIG REQUIRED)
  find_package(ZLIB REQUIRED)
  find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
  # HarfBuzz exports no target for its subsetter.
  find_library(WM_HB_SUBSET_LIB NAMES libharfbuzz-subset.a REQUIRED)

  add_library(wm_deps_yaml INTERFACE)
  target_link_libraries(wm_deps_yaml INTERFACE yaml-cpp)
  add_library(wm_deps_zlib INTERFACE)
  target_link_libraries(wm_deps_zlib INTERFACE ZLIB::ZLIB)
  add_library(wm_deps_freetype INTERFACE)
  target_link_libraries(wm_deps_freetype INTERFACE freetype)
  # The subsetter first: it calls into the shaping library.
  add_library(wm_deps_harfbuzz INTERFACE)
  target_link_libraries(wm_deps_harfbuzz INTERFACE ${WM_HB_SUBSET_LIB} harfbuzz::harfbuzz)
  add_library(wm_deps_rapidjson INTERFACE)
  target_include_directories(wm_deps_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
  add_library(wm_deps_bcrypt INTERFACE)
  target_link_libraries(wm_deps_bcrypt INTERFACE bcrypt)
  # libpng, from the same prefix; it calls into zlib.
  find_library(WM_PNG_LIB NAMES libpng16.a REQUIRED)
  find_path(WM_PNG_INCLUDE_DIR png.h REQUIRED)
  add_library(wm_deps_png INTERFACE)
  target_include_directories(wm_deps_png SYSTEM INTERFACE ${WM_PNG_INCLUDE_DIR})
  target_link_libraries(wm_deps_png INTERFACE ${WM_PNG_LIB} ZLIB::ZLIB)

  function(wendmark_executable target)
  endfunction()
  return()
endif()

find_package(Threads REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

set(_wm_static ${WENDMARK_STATIC_DEPS})
if(WENDMARK_SANITIZE OR WENDMARK_FUZZ)
  set(_wm_static OFF)
endif()

# The cache entry names the kind, so that switching a build folder between static and shared
# linking (the sanitizer and fuzz builds are shared) does not reuse the other kind's path.
function(wendmark_find_lib var)
  if(_wm_static)
    find_library(${var}_STATIC NAMES ${ARGN} REQUIRED)
    set(${var} ${${var}_STATIC} PARENT_SCOPE)
  else()
    # Drop the "lib" prefix and ".a" suffix to find the shared object instead.
    set(shared)
    foreach(n IN LISTS ARGN)
      string(REGEX REPLACE "^lib(.*)\\.a$" "\\1" n "${n}")
      list(APPEND shared ${n})
    endforeach()
    find_library(${var}_SHARED NAMES ${shared} REQUIRED)
    set(${var} ${${var}_SHARED} PARENT_SCOPE)
  endif()
endfunction()

wendmark_find_lib(WM_YAML_LIB libyaml-cpp.a)
wendmark_find_lib(WM_ZLIB_LIB libz.a)
wendmark_find_lib(WM_SSL_LIB libssl.a)
wendmark_find_lib(WM_CRYPTO_LIB libcrypto.a)
wendmark_find_lib(WM_FREETYPE_LIB libfreetype.a)
find_path(FREETYPE_INCLUDE_DIR ft2build.h PATH_SUFFIXES freetype2 REQUIRED)
find_path(YAMLCPP_INCLUDE_DIR yaml-cpp/yaml.h REQUIRED)

add_library(wm_deps_yaml INTERFACE)
target_link_libraries(wm_deps_yaml INTERFACE ${WM_YAML_LIB})
target_include_directories(wm_deps_yaml SYSTEM INTERFACE ${YAMLCPP_INCLUDE_DIR})

add_library(wm_deps_zlib INTERFACE)
target_link_libraries(wm_deps_zlib INTERFACE ${WM_ZLIB_LIB})

add_library(wm_deps_crypto INTERFACE)
target_link_libraries(wm_deps_crypto INTERFACE ${WM_CRYPTO_LIB} ${CMAKE_DL_LIBS} Threads::Threads)

add_library(wm_deps_freetype INTERFACE)
target_include_directories(wm_deps_freetype SYSTEM INTERFACE ${FREETYPE_INCLUDE_DIR})
if(_wm_static)
  find_library(WM_PNG_LIB NAMES libpng16.a REQUIRED)
  find_library(WM_BROTLIDEC_LIB NAMES libbrotlidec.a REQUIRED)
  find_library(WM_BROTLICOMMON_LIB NAMES libbrotlicommon.a REQUIRED)
  find_library(WM_BZ2_LIB NAMES libbz2.a REQUIRED)
  target_link_libraries(wm_deps_freetype INTERFACE ${WM_FREETYPE_LIB} ${WM_PNG_LIB}
                        ${WM_BROTLIDEC_LIB} ${WM_BROTLICOMMON_LIB} ${WM_BZ2_LIB} ${WM_ZLIB_LIB} m)
else()
  target_link_libraries(wm_deps_freetype INTERFACE ${WM_FREETYPE_LIB})
endif()

# libpng (image files): Debian's own, static in the programs; it calls into zlib.
wendmark_find_lib(WM_IMAGE_PNG_LIB libpng16.a)
find_path(WM_PNG_INCLUDE_DIR png.h REQUIRED)
add_library(wm_deps_png INTERFACE)
target_include_directories(wm_deps_png SYSTEM INTERFACE ${WM_PNG_INCLUDE_DIR})
target_link_libraries(wm_deps_png INTERFACE ${WM_IMAGE_PNG_LIB} ${WM_ZLIB_LIB} m)

# --- HarfBuzz (shaping) and its subsetter ----------------------------------------------------
# wm_deps_harfbuzz: the headers hb.h and hb-subset.h and the static libraries. Debian ships
# HarfBuzz as shared objects only, and they pull in GLib, graphite2, FreeType and more, about
# 4 ms of loading for every run in an installed font. scripts/linux_deps.sh builds it static
# from Debian's source package, with its own Unicode functions and OpenType shaper only, into
# a prefix outside the checkout (reused while the sources and the compiler stay the same);
# WENDMARK_LINUX_DEPS names that prefix, and without it the script runs here.
if(NOT WENDMARK_LINUX_DEPS AND DEFINED ENV{WENDMARK_LINUX_DEPS})
  set(WENDMARK_LINUX_DEPS "$ENV{WENDMARK_LINUX_DEPS}")
endif()
if(NOT WENDMARK_LINUX_DEPS OR NOT EXISTS "${WENDMARK_LINUX_DEPS}/.complete")
  message(STATUS "Building or finding HarfBuzz with scripts/linux_deps.sh")
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/linux_deps.sh
                  OUTPUT_VARIABLE _wm_linux_deps RESULT_VARIABLE _wm_linux_deps_status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _wm_linux_deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/linux_deps.sh failed (${_wm_linux_deps_status})")
  endif()
  string(REGEX REPLACE "^.*\n" "" _wm_linux_deps "${_wm_linux_deps}")
  set(WENDMARK_LINUX_DEPS "${_wm_linux_deps}" CACHE PATH
      "Prefix with our static builds of libraries (printed by scripts/linux_deps.sh)" FORCE)
endif()
if(NOT EXISTS "${WENDMARK_LINUX_DEPS}/.complete")
  message(FATAL_ERROR "WENDMARK_LINUX_DEPS=${WENDMARK_LINUX_DEPS} is not a complete prefix")
endif()
add_library(wm_deps_harfbuzz INTERFACE)
target_include_directories(wm_deps_harfbuzz SYSTEM INTERFACE
                           ${WENDMARK_LINUX_DEPS}/include/harfbuzz)
# The subsetter first: it calls into the shaping library.
target_link_libraries(wm_deps_harfbuzz INTERFACE ${WENDMARK_LINUX_DEPS}/lib/libharfbuzz-subset.a
                      ${WENDMARK_LINUX_DEPS}/lib/libharfbuzz.a Threads::Threads)
# ----------------------------------------------------------------------------------------------

add_library(wm_deps_rapidjson INTERFACE)
target_include_directories(wm_deps_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})

# --- libcurl (the HTTPS client) ------------------------------------------------------------
# Our static build from the same prefix (HTTP and HTTPS on OpenSSL only), linked into the
# programs: the whole programs are static, and a look-up loads nothing.
add_library(wm_deps_curl INTERFACE)
target_include_directories(wm_deps_curl SYSTEM INTERFACE ${WENDMARK_LINUX_DEPS}/include)
target_link_libraries(wm_deps_curl INTERFACE ${WENDMARK_LINUX_DEPS}/lib/libcurl.a ${WM_SSL_LIB}
                      ${WM_CRYPTO_LIB} ${CMAKE_DL_LIBS} Threads::Threads)
# ----------------------------------------------------------------------------------------------

# Executables are linked wholly static: a run maps no shared object and the loader has nothing
# to do, which is about a sixth of a cover sheet's time (a millisecond where starting a process
# is slow). A program at a fixed address has none of its thousands of pointers relocated (each
# relocated page is a page fault at start); sections nothing refers to are left out. With
# LLVM's linker the functions that the common runs execute are placed side by side, in the
# order of src/programs/startup_order.txt (scripts/gen_startup_order.py), so that a run touches
# a few pages of code instead of dozens spread over megabytes: about 5% of a cover sheet's time.
#
# The C library's own name resolution (the hosts file and DNS) is in the program. A host source
# that /etc/nsswitch.conf adds beside those is loaded from the system's C library, which must be
# the version linked; so the programs are linked again whenever the C library's static archive
# changes, as it does with every update of the system's C library.
include(CheckLinkerFlag)
if(_wm_static)
  check_linker_flag(CXX "-fuse-ld=lld" WM_HAVE_LLD)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.a
                  OUTPUT_VARIABLE WM_LIBC_ARCHIVE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
function(wendmark_executable target)
  if(_wm_static)
    target_link_options(${target} PRIVATE -static -Wl,--gc-sections -Wl,-O1)
    if(EXISTS "${WM_LIBC_ARCHIVE}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WM_LIBC_ARCHIVE})
    endif()
    if(WM_HAVE_LLD)
      set(order ${PROJECT_SOURCE_DIR}/src/programs/startup_order.txt)
      target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${order}
                          -Wl,--no-warn-symbol-ordering)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
    endif()
  endif()
endfunction()
