// Between WebView2's web resource requests and the page protocol: the
// request as the core reads it, and the response as the engine takes it.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <string>
#include <string_view>

#include "lib/page_protocol.hpp"

namespace shell::win {

// The request the page protocol reads: method and address, UTF-8. (It does
// not examine headers or body.)
PageRequest page_request_of(std::wstring_view uri, std::wstring_view method);

// The response headers as CreateWebResourceResponse takes them: each header
// its name, ": ", its value and a line feed, in order.
std::wstring response_header_text(const PageResponse& response);

// The body as an in-memory stream (a copy of its bytes); null when out of memory.
IStream* body_stream(const std::string& body);

}  // namespace shell::win
