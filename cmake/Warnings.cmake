# Warnings as errors on our own targets only.
function(wendmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wold-style-cast
                                           -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 at -O2/-O3 reports std::variant's storage as maybe-uninitialized when an object
    # model value is moved, and std::string concatenation as overlapping memcpy (-Wrestrict);
    # both are known false positives of that release.
    target_compile_options(${target} PRIVATE -Wshadow=local -Wno-maybe-uninitialized -Wno-restrict)
  else()
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  endif()
endfunction()
