// UTF-8 text of the core to and from the UTF-16 text of Win32.
#pragma once

#include <string>
#include <string_view>

namespace shell::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace shell::win
