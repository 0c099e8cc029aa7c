// Text between the core's UTF-8 and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace shell::win {

// Invalid sequences become U+FFFD either way.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The system's message for an error code (GetLastError, HRESULT), without
// the trailing line break; "error N" when the system has no text for it.
std::string system_error_text(unsigned long code);

}  // namespace shell::win
