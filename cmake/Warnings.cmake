# Warnings as errors on our own targets only.
function(wendmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow=local
                                           -Wold-style-cast -Werror)
endfunction()
