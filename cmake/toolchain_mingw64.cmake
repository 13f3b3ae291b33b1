# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers; programs run under wine.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain_mingw64.cmake \
#         -DWENDMARK_WIN_DEPS=$(scripts/windows_deps.sh)
#
# WENDMARK_WIN_DEPS (cache variable, else the environment variable of that name) is the prefix
# that scripts/windows_deps.sh builds: yaml-cpp, FreeType, HarfBuzz, libpng and GoogleTest,
# static.
# find_package/find_library/find_path look there and in the MinGW sysroot only, so no Linux
# library or header from /usr is picked up by mistake. Header-only libraries from the host are
# let in one folder at a time through WENDMARK_WIN_HOST_HEADERS (RapidJSON by default).
#
# scripts/windows_deps.sh builds its libraries with this file too, and its cache key hashes
# this file: any change here rebuilds them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WENDMARK_MINGW_TRIPLET x86_64-w64-mingw32)
set(WENDMARK_MINGW_SYSROOT /usr/${WENDMARK_MINGW_TRIPLET})

# The -posix compilers: the plain names are the win32 thread model, whose libstdc++ has no
# std::thread or std::mutex.
set(CMAKE_C_COMPILER ${WENDMARK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WENDMARK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${WENDMARK_MINGW_TRIPLET}-windres)

if(NOT DEFINED WENDMARK_WIN_DEPS AND DEFINED ENV{WENDMARK_WIN_DEPS})
  set(WENDMARK_WIN_DEPS "$ENV{WENDMARK_WIN_DEPS}")
endif()
set(WENDMARK_WIN_DEPS "${WENDMARK_WIN_DEPS}" CACHE PATH
    "Prefix with the Windows builds of our libraries (printed by scripts/windows_deps.sh)")
set(WENDMARK_WIN_HOST_HEADERS "/usr/include/rapidjson" CACHE STRING
    "Host folders of header-only libraries the Windows build may include, each by its own name")
# try_compile projects read this file again; hand them the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WENDMARK_WIN_DEPS WENDMARK_WIN_HOST_HEADERS)

set(CMAKE_FIND_ROOT_PATH)
if(WENDMARK_WIN_DEPS)
  if(NOT IS_DIRECTORY "${WENDMARK_WIN_DEPS}")
    message(FATAL_ERROR "WENDMARK_WIN_DEPS=${WENDMARK_WIN_DEPS} is not a folder")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH "${WENDMARK_WIN_DEPS}")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${WENDMARK_MINGW_SYSROOT}")

# Each host header folder gets a link of its own name in a folder of ours, which becomes one
# more find root: <rapidjson/document.h> resolves while <zlib.h> or <curl/curl.h> from
# /usr/include cannot.
if(WENDMARK_WIN_HOST_HEADERS AND NOT CMAKE_IN_TRY_COMPILE)
  set(WENDMARK_WIN_HOST_ROOT "${CMAKE_BINARY_DIR}/wendmark-host-headers")
  file(MAKE_DIRECTORY "${WENDMARK_WIN_HOST_ROOT}/include")
  foreach(_wm_dir IN LISTS WENDMARK_WIN_HOST_HEADERS)
    if(NOT IS_DIRECTORY "${_wm_dir}")
      message(FATAL_ERROR "WENDMARK_WIN_HOST_HEADERS: ${_wm_dir} is not a folder")
    endif()
    get_filename_component(_wm_name "${_wm_dir}" NAME)
    set(_wm_link "${WENDMARK_WIN_HOST_ROOT}/include/${_wm_name}")
    if(IS_SYMLINK "${_wm_link}")
      file(READ_SYMLINK "${_wm_link}" _wm_old)
      if(NOT _wm_old STREQUAL _wm_dir)
        file(REMOVE "${_wm_link}")
      endif()
    endif()
    if(NOT EXISTS "${_wm_link}")
      file(CREATE_LINK "${_wm_dir}" "${_wm_link}" SYMBOLIC)
    endif()
  endforeach()
  list(APPEND CMAKE_FIND_ROOT_PATH "${WENDMARK_WIN_HOST_ROOT}")
endif()

# Programs (code generators, python, ...) are the host's; everything linked or included is
# Windows' and comes from the roots above only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not answer with the host's .pc files either.
set(_wm_pc_dirs "${WENDMARK_MINGW_SYSROOT}/lib/pkgconfig")
if(WENDMARK_WIN_DEPS)
  set(_wm_pc_dirs "${WENDMARK_WIN_DEPS}/lib/pkgconfig:${_wm_pc_dirs}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_wm_pc_dirs}")
unset(ENV{PKG_CONFIG_PATH})

# Everything static: the programs then import Windows system DLLs only. Without -static they
# need libwinpthread-1.dll, and wine ends them with status 53 before main.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# The sysroot has both libz.a and the import library libz.dll.a; FindZLIB takes the static one.
set(ZLIB_USE_STATIC_LIBS ON)

# add_test, gtest_discover_tests and try_run start the programs through wine.
find_program(WENDMARK_WINE wine)
if(WENDMARK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${WENDMARK_WINE}")
else()
  message(WARNING "wine not found: Windows test programs cannot be run here")
endif()
