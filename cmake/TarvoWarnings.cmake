# One place for the compiler warnings every target uses.
add_library(tarvo_warnings INTERFACE)
# -Wshadow=local is GCC's; clang does not know it. TARVO_WERROR (set by the CI
# presets through their shared hidden preset "ci") makes every warning of our
# own code an error; GoogleTest and the system headers are not affected.
option(TARVO_WERROR "Treat warnings in the project's own code as errors" OFF)
target_compile_options(tarvo_warnings INTERFACE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                                -Wno-unused-parameter $<$<BOOL:${TARVO_WERROR}>:-Werror>)
