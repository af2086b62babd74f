# One place for the compiler warnings every target uses.
add_library(tarvo_warnings INTERFACE)
target_compile_options(tarvo_warnings INTERFACE -Wall -Wextra -Wshadow=local -Wno-unused-parameter)
