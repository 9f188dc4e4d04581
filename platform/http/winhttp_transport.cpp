/*
 * Sends one form post through WinHTTP and turns the outcome into an HttpAnswer. The call splits
 * the URL, opens session, connection and request in that order, sends the form, checks the status
 * and reads the body in chunks. Failing steps leave through one lambda that empties the body and
 * puts the URL before the cause, so ok turns true only after the last read. The limits are the
 * only state kept between calls.
 */
#include "platform/http/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/http/http_failures.h"
#include "platform/http/system_http_transport.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

// WinHTTP handles need their own close call, not CloseHandle. In postForm the handles are
// destroyed in reverse order of declaration: request, connection, session.
struct InternetHandleCloser {
  void operator()(void* handle) const { ::WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

// WSAETIMEDOUT: what Wine's WinHTTP reports for a time-out.
constexpr DWORD kSocketTimedOut = 10060;

// What a WinHTTP error means, in words a line engineer can act on.
std::string causeOf(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
    case kSocketTimedOut:
      return "no answer within the time limit";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "could not connect (is the service running, and the address and port right?)";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "the host name could not be resolved";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "the service's certificate was not accepted by the system's certificate store";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_INVALID_URL:
      return "not an http:// or https:// address";
    default:
      return "WinHTTP error " + std::to_string(error);
  }
}

DWORD milliseconds(std::chrono::milliseconds time) {
  // WinHTTP takes a time-out of 0 as "wait forever", so anything below 1 ms is raised to 1.
  return static_cast<DWORD>(std::max<long long>(time.count(), 1));
}

}  // namespace

WinHttpTransport::WinHttpTransport(HttpLimits limits) : limits_(limits) {}

HttpAnswer WinHttpTransport::postForm(const std::string& url, const FormFields& fields) {
  HttpAnswer answer;
  const std::string where = "POST " + url + ": ";
  // The status is left alone here, so a failure after the headers, such as a 404, still carries
  // its number.
  const auto fail = [&answer, &where](const std::string& cause) {
    answer.body.clear();
    answer.failure = where + cause;
    return answer;
  };
  // The clock starts before any network work, so time spent connecting and sending is taken from
  // what the body reads may use.
  const auto deadline = std::chrono::steady_clock::now() + limits_.total;

  std::wstring wideUrl = utf8ToWide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A null pointer with a length of -1 asks for pointers into wideUrl instead of copies. The parts
  // are therefore not zero-terminated and must be read with their lengths while wideUrl lives.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
    return fail(causeOf(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query is split off as extra info and has to be joined on again: "/post" and "?line=3"
  // become "/post?line=3".
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  const InternetHandle session(::WinHttpOpen(L"tavrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return fail(causeOf(::GetLastError()));
  const DWORD connect = milliseconds(limits_.connect);
  // The connect limit covers name resolution and connecting; the total covers each send and each
  // receive until the read loop tightens it.
  const DWORD total = milliseconds(limits_.total);
  ::WinHttpSetTimeouts(session.get(), static_cast<int>(connect), static_cast<int>(connect),
                       static_cast<int>(total), static_cast<int>(total));
  const InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return fail(causeOf(::GetLastError()));
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  const InternetHandle request(
      ::WinHttpOpenRequest(connection.get(), L"POST", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return fail(causeOf(::GetLastError()));
  HINTERNET opened = request.get();
  const auto failed = [&fail](DWORD error) { return fail(causeOf(error)); };
  // Waiting for the answer's head has a time-out of its own (90 s unless set).
  DWORD answerWait = total;
  ::WinHttpSetOption(opened, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answerWait,
                     sizeof answerWait);
  // A redirect is reported, never followed.
  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  ::WinHttpSetOption(opened, WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects);

  // WinHTTP reads the body from this buffer during the send, so it stays a named variable that
  // outlives the request's use of it.
  std::string form = encodeForm(fields);
  static const wchar_t kHeaders[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
  // A header length of -1 lets WinHTTP measure the zero-terminated text. Both body sizes are equal
  // because the whole form goes out with this call.
  if (!::WinHttpSendRequest(opened, kHeaders, static_cast<DWORD>(-1), form.data(),
                            static_cast<DWORD>(form.size()), static_cast<DWORD>(form.size()), 0) ||
      !::WinHttpReceiveResponse(opened, nullptr))
    return failed(::GetLastError());

  // Stays 0 if the header cannot be read, which the check against 200 then turns into a failure.
  DWORD status = 0;
  DWORD size = sizeof status;
  ::WinHttpQueryHeaders(opened, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  answer.status = static_cast<long>(status);
  if (status != 200) return fail(statusFailure(answer.status));
  // An answer that announces its length is refused before its body is read.
  DWORD announced = 0;
  size = sizeof announced;
  // An answer without Content-Length, such as a chunked one, makes this query fail; the read loop
  // then enforces the limit alone.
  if (::WinHttpQueryHeaders(opened, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size,
                            WINHTTP_NO_HEADER_INDEX) &&
      announced > limits_.maxAnswerBytes)
    return fail(tooLongFailure(limits_.maxAnswerBytes));

  // The whole call's limit: each read may wait only for what is left of it.
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Checked before each read, so a service that sends a few bytes at a time cannot stretch the
    // call by restarting the time-out. With 15000 ms in total and 14200 used, the next read may
    // wait 800.
    if (left.count() <= 0) return fail(causeOf(ERROR_WINHTTP_TIMEOUT));
    const int wait = static_cast<int>(milliseconds(left));
    ::WinHttpSetTimeouts(opened, wait, wait, wait, wait);
    DWORD got = 0;
    if (!::WinHttpReadData(opened, chunk, sizeof chunk, &got)) return failed(::GetLastError());
    if (got == 0) break;
    // The body never exceeds the limit, so the subtraction cannot wrap. With a limit of 65536 and
    // 65000 bytes held, 536 more are accepted and 537 fail.
    if (got > limits_.maxAnswerBytes - answer.body.size())
      return fail(tooLongFailure(limits_.maxAnswerBytes));
    answer.body.append(chunk, got);
  }
  answer.ok = true;
  return answer;
}

std::unique_ptr<HttpTransport> makeSystemHttpTransport(HttpLimits limits) {
  return std::make_unique<WinHttpTransport>(limits);
}

}  // namespace platform
