// Reading JSON text that comes from a page. A value nested deeper than the
// limit is refused before anything walks it recursively: copying, writing
// and the page's own script reader all recurse once per level.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace shell {

// Deepest nesting of arrays and objects a page value may have ("[]" is one level).
inline constexpr int kMaxPageJsonDepth = 4096;

// What a page's text reads as, without failing: a discarded value for text
// that is no JSON; for too deep a value, the value with its too deep parts
// left out, and `too_deep` set.
// (The JSON value's moves do not throw; clang-tidy cannot see it through the
// library's assertions.)
// NOLINTNEXTLINE(bugprone-exception-escape)
struct PageJsonReading {
  nlohmann::json value;
  bool too_deep = false;
};
PageJsonReading read_page_json(std::string_view text);

// The value of `text`. Fails (kMalformed) when it is no JSON ("not JSON
// text"), or when it is nested deeper than kMaxPageJsonDepth ("nested deeper
// than 4096 levels", the text page_json_too_deep() gives).
Result<nlohmann::json> parse_page_json(std::string_view text);

// "nested deeper than 4096 levels".
Failure page_json_too_deep();

}  // namespace shell
