# The hardening Debian's own packages are built with, in every optimised Linux
# build: the package is made from one. Fortified functions need the optimiser,
# so Debug builds go without; the sanitizer and fuzz builds keep their own
# instrumentation alone, and MinGW's fortify needs a library of its own.
if(NOT UNIX OR SNX_SANITIZE OR SNX_TSAN OR SNX_FUZZ)
  return()
endif()

add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Position-independent executables, so that the system can place them at a
# random address.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
