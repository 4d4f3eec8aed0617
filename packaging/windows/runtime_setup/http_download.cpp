/*
 * Fetches an address with a blocking WinHTTP GET and streams the body into a file handle that the
 * caller opened and still has to close. Each step that fails ends the download with a text naming
 * it, and an empty text means success. Nothing is written before the status has proved to be 200,
 * but a failure midway through the body leaves the part already written in the file.
 */
#include "http_download.h"

#include <winhttp.h>

#include <memory>

namespace quarvex::installer {
namespace {

constexpr DWORD kHttpOk = 200;

// WinHTTP handles must be closed with WinHttpCloseHandle, not CloseHandle; unique_ptr skips the
// call for a null handle.
struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// Call it directly after the failed step, since later calls may change the last error.
std::wstring failure(const wchar_t* step) {
  return std::wstring(step) + L" failed with error " + std::to_wstring(GetLastError());
}

// If the query fails the result stays 0, which the caller reports as a status other than 200.
DWORD status_code(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  return status;
}

std::wstring copy_body(HINTERNET request, HANDLE file) {
  char buffer[64 * 1024];
  for (;;) {
    DWORD received = 0;
    if (!WinHttpReadData(request, buffer, sizeof buffer, &received)) return failure(L"reading");
    // A successful read of zero bytes marks the end of the body.
    if (received == 0) return {};
    DWORD written = 0;
    if (!WriteFile(file, buffer, received, &written, nullptr) || written != received) {
      return failure(L"writing the file");
    }
  }
}

}  // namespace

std::wstring download(const std::wstring& address, HANDLE file) {
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  // Nonzero lengths beside null pointers make WinHttpCrackUrl point into the address instead of
  // copying. The parts are therefore not null-terminated and are only valid with their lengths.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = ~DWORD{0};
  if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return failure(L"reading the address");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // The query directly follows the path in the address, so one string spans both: "/a/b?c=1" gives
  // 4 + 4 = 8 characters.
  const std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength + parts.dwExtraInfoLength);
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;

  const Internet session(WinHttpOpen(L"QUARVEX setup", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return failure(L"opening WinHTTP");
  const Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return failure(L"connecting");
  const Internet request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            secure));
  if (!request) return failure(L"opening the request");
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0)) {
    return failure(L"sending the request");
  }
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return failure(L"receiving the response");
  const DWORD status = status_code(request.get());
  if (status != kHttpOk) return L"the server answered with HTTP status " + std::to_wstring(status);
  return copy_body(request.get(), file);
}

}  // namespace quarvex::installer
