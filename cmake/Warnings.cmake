# Warnings for our own targets only (not for third-party headers).
function(mirelux_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()
