# Libraries we build on, found one way on both platforms: find_library and find_path, first in
# the prefix of our own builds of libraries and then where the platform keeps its libraries. A
# static copy is preferred where Debian ships one: a short-lived command-line program pays for
# every shared object the loader has to map at start.
#
# The prefix is made before CMake runs, by `make deps` (scripts/linux_deps.sh: HarfBuzz and
# libcurl, from Debian's source packages) or by scripts/windows_build.sh
# (scripts/windows_deps.sh: yaml-cpp, FreeType, HarfBuzz, FriBidi, libpng and GoogleTest,
# cross-built), and handed in as WENDMARK_LINUX_DEPS or WENDMARK_WIN_DEPS (a cache variable, else
# the environment variable of that name). Configuring installs and builds nothing.
#
# Windows (cmake/toolchain_mingw64.cmake): everything is static, found only in the prefix and
# the MinGW sysroot (zlib), RapidJSON's headers from the host; MD5 and HTTPS are the system's
# own (BCrypt, and WinHTTP, which the HTTPS client loads at run time).

find_package(Threads REQUIRED)

if(WIN32)
  set(_wm_prefix_var WENDMARK_WIN_DEPS)
else()
  set(_wm_prefix_var WENDMARK_LINUX_DEPS)
endif()
if(NOT ${_wm_prefix_var} AND DEFINED ENV{${_wm_prefix_var}})
  set(${_wm_prefix_var} "$ENV{${_wm_prefix_var}}")
endif()
set(${_wm_prefix_var} "${${_wm_prefix_var}}" CACHE PATH
    "Prefix with our static builds of libraries (made by `make deps` or scripts/windows_build.sh)")
set(_wm_prefix "${${_wm_prefix_var}}")
if(NOT EXISTS "${_wm_prefix}/.complete")
  if(WIN32)
    set(_wm_how "scripts/windows_build.sh makes it")
  else()
    set(_wm_how "`make deps` makes it and keeps its name in build-deps/linux.prefix")
  endif()
  message(FATAL_ERROR "${_wm_prefix_var}='${_wm_prefix}' is not a complete dependency prefix: "
                      "${_wm_how}")
endif()
# What was found in another prefix (the recipe or the sources changed since) is looked for again.
if(NOT "${_wm_prefix}" STREQUAL "${WM_FOUND_IN_PREFIX}")
  get_cmake_property(_wm_vars CACHE_VARIABLES)
  foreach(_wm_var IN LISTS _wm_vars)
    if(_wm_var MATCHES "^WM_.*(_LIB_STATIC|_LIB_SHARED|_INCLUDE_DIR)$")
      unset(${_wm_var} CACHE)
    endif()
  endforeach()
  set(WM_FOUND_IN_PREFIX "${_wm_prefix}" CACHE INTERNAL "The prefix that the libraries were found in")
endif()
# The toolchain file has made the prefix a find root already.
if(NOT WIN32)
  list(PREPEND CMAKE_PREFIX_PATH "${_wm_prefix}")
endif()

set(_wm_static ${WENDMARK_STATIC_DEPS})
if(WIN32)
  set(_wm_static ON)
elseif(WENDMARK_SANITIZE OR WENDMARK_FUZZ)
  set(_wm_static OFF)
endif()

# wendmark_find_lib(VAR [OURS] libNAME.a...): the static archive, or in a shared build the
# shared object of the same name. OURS: a library of our prefix, static in every build (its
# objects are position-independent). The cache entry names the kind, so that switching a build
# folder between static and shared linking does not reuse the other kind's path.
function(wendmark_find_lib var)
  set(names ${ARGN})
  set(kind STATIC)
  if(ARGV1 STREQUAL OURS)
    list(REMOVE_AT names 0)
  elseif(NOT _wm_static)
    set(kind SHARED)
    list(TRANSFORM names REPLACE "^lib(.*)\\.a$" "\\1")
  endif()
  find_library(${var}_${kind} NAMES ${names} REQUIRED)
  set(${var} ${${var}_${kind}} PARENT_SCOPE)
endfunction()

# One interface target per library: wendmark_dep(TARGET HEADER [PATH_SUFFIX] LIBS...).
function(wendmark_dep target header suffix)
  string(MAKE_C_IDENTIFIER "WM_${target}_INCLUDE_DIR" dir_var)
  find_path(${dir_var} ${header} PATH_SUFFIXES ${suffix} REQUIRED)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${dir_var}})
  target_link_libraries(${target} INTERFACE ${ARGN})
endfunction()

wendmark_find_lib(WM_ZLIB_LIB libz.a)
wendmark_dep(wm_deps_zlib zlib.h "" ${WM_ZLIB_LIB})

wendmark_find_lib(WM_YAML_LIB libyaml-cpp.a)
wendmark_dep(wm_deps_yaml yaml-cpp/yaml.h "" ${WM_YAML_LIB})

# FreeType and the libraries its archive calls: Debian's uses libpng, Brotli and bzip2; ours for
# Windows uses zlib alone.
wendmark_find_lib(WM_FREETYPE_LIB libfreetype.a)
set(_wm_freetype_needs)
if(_wm_static AND NOT WIN32)
  wendmark_find_lib(WM_PNG_LIB libpng16.a)
  wendmark_find_lib(WM_BROTLIDEC_LIB libbrotlidec.a)
  wendmark_find_lib(WM_BROTLICOMMON_LIB libbrotlicommon.a)
  wendmark_find_lib(WM_BZ2_LIB libbz2.a)
  set(_wm_freetype_needs ${WM_PNG_LIB} ${WM_BROTLIDEC_LIB} ${WM_BROTLICOMMON_LIB} ${WM_BZ2_LIB}
                         ${WM_ZLIB_LIB} m)
elseif(WIN32)
  set(_wm_freetype_needs ${WM_ZLIB_LIB})
endif()
wendmark_dep(wm_deps_freetype ft2build.h freetype2 ${WM_FREETYPE_LIB} ${_wm_freetype_needs})

# libpng (image files): Debian's on Linux, ours for Windows; it calls into zlib (and on Linux
# the maths library).
wendmark_find_lib(WM_PNG_LIB libpng16.a)
set(_wm_png_needs ${WM_ZLIB_LIB})
if(NOT WIN32)
  list(APPEND _wm_png_needs m)
endif()
wendmark_dep(wm_deps_png png.h "" ${WM_PNG_LIB} ${_wm_png_needs})

# HarfBuzz from our prefix on both platforms: Debian ships it as shared objects only, and they
# pull in GLib, graphite2, FreeType and more, about 4 ms of loading for every run in an
# installed font. Ours has its own Unicode functions and OpenType shaper only. The subsetter
# comes first on the link line: it calls into the shaping library.
wendmark_find_lib(WM_HB_SUBSET_LIB OURS libharfbuzz-subset.a)
wendmark_find_lib(WM_HB_LIB OURS libharfbuzz.a)
wendmark_dep(wm_deps_harfbuzz hb-subset.h harfbuzz ${WM_HB_SUBSET_LIB} ${WM_HB_LIB}
             Threads::Threads)

# FriBidi (the bidirectional algorithm): Debian's static archive on Linux, ours for Windows.
wendmark_find_lib(WM_FRIBIDI_LIB libfribidi.a)
wendmark_dep(wm_deps_fribidi fribidi.h fribidi ${WM_FRIBIDI_LIB})
target_compile_definitions(wm_deps_fribidi INTERFACE FRIBIDI_LIB_STATIC)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(wm_deps_rapidjson INTERFACE)
target_include_directories(wm_deps_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})

if(WIN32)
  add_library(wm_deps_bcrypt INTERFACE)
  target_link_libraries(wm_deps_bcrypt INTERFACE bcrypt)

  function(wendmark_executable target)
  endfunction()
  return()
endif()

wendmark_find_lib(WM_SSL_LIB libssl.a)
wendmark_find_lib(WM_CRYPTO_LIB libcrypto.a)
add_library(wm_deps_crypto INTERFACE)
target_link_libraries(wm_deps_crypto INTERFACE ${WM_CRYPTO_LIB} ${CMAKE_DL_LIBS} Threads::Threads)

# libcurl (the HTTPS client), our build from the prefix: HTTP and HTTPS on OpenSSL only, linked
# into the programs, which are wholly static; a look-up loads nothing.
wendmark_find_lib(WM_CURL_LIB OURS libcurl.a)
wendmark_dep(wm_deps_curl curl/curl.h "" ${WM_CURL_LIB} ${WM_SSL_LIB} ${WM_CRYPTO_LIB}
             ${CMAKE_DL_LIBS} Threads::Threads)

# Executables are linked wholly static: a run maps no shared object and the loader has nothing
# to do, which is about a sixth of a cover sheet's time (a millisecond where starting a process
# is slow). They are position-independent (static-pie), so that the programs, which parse what
# a server sends, are loaded at a random address. That has a price: at start the C library
# relocates every pointer in the program's data, which writes (copies) about 110 pages, most of
# them OpenSSL's tables, whether the run uses them or not: about 120 more page faults than at a
# fixed address. The relocations are packed (RELR: 8 KB against 600 KB). Sections nothing refers
# to are left out. With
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
    target_link_options(${target} PRIVATE -static-pie -Wl,--gc-sections -Wl,-O1)
    if(EXISTS "${WM_LIBC_ARCHIVE}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WM_LIBC_ARCHIVE})
    endif()
    if(WM_HAVE_LLD)
      set(order ${PROJECT_SOURCE_DIR}/src/programs/startup_order.txt)
      target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${order}
                          -Wl,--no-warn-symbol-ordering -Wl,--pack-dyn-relocs=relr)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
    endif()
  endif()
endfunction()
