// UTF-8 repair: what a lossy UTF-8 reader makes of arbitrary bytes.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Copies `bytes`, replacing every invalid sequence by U+FFFD (maximal-subpart
// rule of the Unicode standard, as browsers and most UTF-8 readers do).
std::string repair_utf8(std::string_view bytes);

}  // namespace shell
