# Warnings for every target of the project; CI turns them into errors.
add_compile_options(-Wall -Wextra -Wpedantic)
if(SNX_WERROR)
  add_compile_options(-Werror)
endif()

option(SNX_TSAN "Build with ThreadSanitizer (the tests that involve threads)" OFF)
option(SNX_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)
if(SNX_TSAN AND (SNX_SANITIZE OR SNX_FUZZ))
  message(FATAL_ERROR "SNX_TSAN cannot be combined with SNX_SANITIZE or SNX_FUZZ: "
                      "ThreadSanitizer and AddressSanitizer exclude each other; use separate build folders")
endif()

if(SNX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SNX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# libFuzzer needs the code under test instrumented for coverage as well, so the
# whole build gets the fuzzer's instrumentation; the fuzz executables add the
# fuzzer's main when they link.
if(SNX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SNX_FUZZ needs clang: configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
