#include "platform/win32/web_resource.h"

#include <shlwapi.h>

#include <algorithm>

#include "platform/win32/com_text.h"
#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

const char* reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    default:
      return status < 400 ? "OK" : "Error";
  }
}

util::Result<access::HeaderMap> read_headers(ICoreWebView2WebResourceRequest* request) {
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  if (util::Status got = check(request->get_Headers(headers.GetAddressOf())); !got) {
    return got.error();
  }
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  if (util::Status got = check(headers->GetIterator(iterator.GetAddressOf())); !got) {
    return got.error();
  }
  access::HeaderMap map;
  BOOL has_current = FALSE;
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (util::Status got = check(iterator->GetCurrentHeader(&name, &value)); !got) {
      return got.error();
    }
    map.insert_or_assign(take_com_string(name), take_com_string(value));
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next))) break;
  }
  return map;
}

std::wstring header_lines(const access::HeaderMap& headers) {
  std::string lines;
  for (const auto& [name, value] : headers) {
    if (!lines.empty()) lines += "\r\n";
    lines += name + ": " + value;
  }
  return to_wide(lines);
}

}  // namespace

util::Result<access::HttpRequest> read_request(ICoreWebView2WebResourceRequest* request,
                                               const std::string& path) {
  LPWSTR method = nullptr;
  if (util::Status got = check(request->get_Method(&method)); !got) return got.error();
  access::HttpRequest http{.method = take_com_string(method), .path = path};
  auto headers = read_headers(request);
  if (!headers) return headers.error();
  http.headers = std::move(headers).value();
  return http;
}

// The reference warns that a request may lack parts the page gave it. A call whose content the
// engine does not hand over would otherwise run with no arguments at all, and one whose content
// breaks off with part of its arguments: the body is read to its end or not at all. A stream that
// has nothing yet (E_PENDING) fails too: waiting for it would stall the main thread.
util::Result<std::vector<uint8_t>> read_request_body(ICoreWebView2WebResourceRequest* request) {
  ComPtr<IStream> content;
  if (util::Status got = check(request->get_Content(content.GetAddressOf())); !got) {
    return got.error();
  }
  if (!content) return util::Error{"the web engine supplied no request body"};
  std::vector<uint8_t> body;
  uint8_t chunk[64 * 1024];
  for (;;) {
    ULONG read = 0;
    const HRESULT result = content->Read(chunk, sizeof chunk, &read);
    if (FAILED(result)) {
      return util::Error{"the request body could not be read: " + hresult_error(result).message};
    }
    body.insert(body.end(), chunk, chunk + std::min<ULONG>(read, sizeof chunk));
    // S_FALSE: the stream ended within this chunk.
    if (result != S_OK || read == 0) return body;
  }
}

util::Result<ComPtr<ICoreWebView2WebResourceResponse>> make_response(
    ICoreWebView2Environment* environment, const access::HttpResponse& response) {
  ComPtr<IStream> content =
      adopt(SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
  if (!content) return hresult_error(E_OUTOFMEMORY);
  ComPtr<ICoreWebView2WebResourceResponse> made;
  const HRESULT result = environment->CreateWebResourceResponse(
      content.Get(), response.status, to_wide(reason_phrase(response.status)).c_str(),
      header_lines(response.headers).c_str(), made.GetAddressOf());
  if (FAILED(result)) return hresult_error(result);
  return made;
}

}  // namespace quarvex::platform::win32
