// A loopback service's share of HTTP: one request read off a connection,
// its head and its body of Content-Length bytes.
#pragma once

#include <winsock2.h>

#include <string>

namespace win32test {

// The request as it arrived; what came before the peer stopped, if it did.
std::string readHttpRequest(SOCKET connection);

// The request line's path ("POST /insert-row HTTP/1.1" -> "/insert-row").
std::string requestPath(const std::string& request);

// A loopback listener on a free port; INVALID_SOCKET when none can be had.
SOCKET listenOnLoopback(int& port);

}  // namespace win32test
