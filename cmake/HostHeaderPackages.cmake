# A cross build finds no CMake packages of the build machine, yet CLI11 and
# nlohmann-json are header-only: their Debian headers serve any target. This
# links just their folders into the build tree (never the whole /usr/include,
# whose C library headers would hide the target's) and points find_package at
# small package files that offer the usual imported targets.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
set(host_packages ${CMAKE_BINARY_DIR}/host-packages)

function(snx_host_header_package package target folder version)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh windows")
  endif()
  file(MAKE_DIRECTORY ${host_headers} ${host_packages}/${package})
  if(NOT EXISTS ${host_headers}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
  endif()
  file(WRITE ${host_packages}/${package}/${package}Config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})\n"
       "endif()\n")
  # The version the headers declare, so that "find_package(NAME 3)" still checks it.
  file(WRITE ${host_packages}/${package}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION ${version})\n"
       "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
       "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
       "else()\n"
       "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
       "endif()\n")
  set(${package}_DIR ${host_packages}/${package} CACHE PATH "" FORCE)
endfunction()

function(snx_header_version file pattern variable)
  file(STRINGS ${file} lines REGEX "${pattern}")
  set(numbers)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#define [A-Z0-9_]+ +\"?([0-9.]+).*$" "\\1" number "${line}")
    list(APPEND numbers ${number})
  endforeach()
  list(JOIN numbers "." version)
  set(${variable} ${version} PARENT_SCOPE)
endfunction()

snx_header_version(/usr/include/CLI/Version.hpp "define CLI11_VERSION " cli11_version)
snx_header_version(/usr/include/nlohmann/detail/abi_macros.hpp
                   "define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) " json_version)
snx_host_header_package(CLI11 CLI11::CLI11 CLI "${cli11_version}")
snx_host_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann "${json_version}")
