/*
 * Runs a child through CreateProcessW with its standard output, and on request its standard input,
 * joined to anonymous pipes. start() turns the arguments into one command line and stores the
 * process and pipe handles, so it comes before the other methods. finish() drains the output
 * through readSome(), closes the pipes, waits and reads the exit status. A null handle means that
 * nothing is held.
 */
#include <windows.h>

#include "app/child_process/child_process.h"
#include "platform/windows/windows_text.h"

namespace app {
namespace {

// One argument as the C runtime of the child splits its command line again:
// quoted when it holds blanks or quotes, with the backslashes before a quote
// doubled and the quote escaped.
std::wstring quotedArgument(const std::wstring& argument) {
  // An empty argument has to be quoted too, as it would otherwise vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  // Backslashes are only counted at first, because how many to write depends on the character that
  // follows them.
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Two backslashes before a quote become 2 * 2 + 1 = 5, read back as two backslashes and a
    // plain quote; before another character they stay two.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes at the end now stand before the closing quote; undoubled, the last one would
  // escape it.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer's means the path was cut, so the buffer doubles, from 260 to
    // 520 and on, until the path fits with room to spare.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (output_ != nullptr) ::CloseHandle(output_);
  closeInput();
  if (process_ != nullptr) ::CloseHandle(process_);
}

void ChildProcess::closeInput() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (input_ != nullptr) ::CloseHandle(input_);
  input_ = nullptr;
}

bool ChildProcess::writeInput(const std::string& text) {
  const std::lock_guard<std::mutex> guard(lock_);
  if (input_ == nullptr) return false;
  DWORD written = 0;
  return ::WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const std::string& executable,
                         ChildInput input) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  // Only the child's end is inherited.
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // Borrowed here and not to be closed; with a pipe, CreatePipe replaces it by a handle this
  // method owns. The close after the start tells the two apart by inputWriteEnd.
  HANDLE childInput = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE inputWriteEnd = nullptr;
  if (input == ChildInput::Pipe) {
    if (!::CreatePipe(&childInput, &inputWriteEnd, &inheritable, 0)) {
      ::CloseHandle(readEnd);
      ::CloseHandle(writeEnd);
      return false;
    }
    ::SetHandleInformation(inputWriteEnd, HANDLE_FLAG_INHERIT, 0);
  }

  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    // quotedArgument() gives at least a pair of quotes, so an empty command line can only mean the
    // first argument.
    if (!commandLine.empty()) commandLine.push_back(L' ');
    commandLine += quotedArgument(platform::utf8ToWide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = writeEnd;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const std::wstring program =
      executable.empty() ? executablePath() : platform::utf8ToWide(executable);
  // CreateProcessW may write into the command line, hence the string's own buffer; TRUE passes on
  // the handles marked inheritable.
  const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &child);
  ::CloseHandle(writeEnd);
  if (inputWriteEnd != nullptr) ::CloseHandle(childInput);
  if (!started) {
    ::CloseHandle(readEnd);
    if (inputWriteEnd != nullptr) ::CloseHandle(inputWriteEnd);
    return false;
  }
  ::CloseHandle(child.hThread);
  process_ = child.hProcess;
  output_ = readEnd;
  input_ = inputWriteEnd;
  return true;
}

bool ChildProcess::readSome(std::string& output) {
  char chunk[4096];
  DWORD got = 0;
  // Once the child's end is closed and the pipe is empty, ReadFile fails, which counts as the end
  // of the output.
  if (!::ReadFile(output_, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
  output.append(chunk, got);
  return true;
}

int ChildProcess::finish(std::string& output) {
  while (readSome(output)) {
  }
  ::CloseHandle(output_);
  output_ = nullptr;
  closeInput();
  ::WaitForSingleObject(process_, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process_, &status);
  // The handle is closed and cleared under the lock, so kill() finds it either open or null.
  const std::lock_guard<std::mutex> closed(lock_);
  ::CloseHandle(process_);
  process_ = nullptr;
  // A status above 0x7FFFFFFF comes out negative, such as 0xC0000005 after an access violation.
  return static_cast<int>(status);
}

void ChildProcess::kill() {
  const std::lock_guard<std::mutex> guard(lock_);
  // The status a signalled POSIX child would give (128 + SIGKILL).
  if (process_ != nullptr) ::TerminateProcess(process_, 137);
}

}  // namespace app
