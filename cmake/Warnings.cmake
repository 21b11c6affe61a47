# Warnings for our own targets only (not for third-party headers). With MIRELUX_WERROR
# (the CI builds) a new warning fails the build.
function(mirelux_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(MIRELUX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
