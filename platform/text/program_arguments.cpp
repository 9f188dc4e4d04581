/*
 * Collects the arguments into strings that no longer depend on the system's buffers.
 */
#include "platform/text/program_arguments.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/windows/windows_text.h"
#endif

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count); wide != nullptr) {
    std::vector<std::string> arguments;
    // The converted copies must be made before LocalFree, which releases the array together with
    // the strings it points to.
    for (int index = 0; index < count; ++index) arguments.push_back(wideToUtf8(wide[index]));
    ::LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace platform
