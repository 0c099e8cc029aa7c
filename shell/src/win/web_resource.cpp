#include "web_resource.hpp"

#include <shlwapi.h>

#include "os/windows/wide_text.hpp"

namespace shell::win {

PageRequest page_request_of(std::wstring_view uri, std::wstring_view method) {
  PageRequest request;
  request.url = to_utf8(uri);
  request.method = method.empty() ? "GET" : to_utf8(method);
  return request;
}

std::wstring response_header_text(const PageResponse& response) {
  std::string text;
  for (const auto& [name, value] : response.headers) text += name + ": " + value + "\n";
  return to_wide(text);
}

IStream* body_stream(const std::string& body) {
  return SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size()));
}

}  // namespace shell::win
