// Reading JSON text that comes from a page. A value nested deeper than the
// limit is refused before anything walks it recursively: copying, writing
// and the page's own script reader all recurse once per level.
#pragma once

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// Deepest nesting of arrays and objects a page value may have ("[]" is one level).
inline constexpr int kMaxPageJsonDepth = 4096;

class PageJsonTooDeep : public std::invalid_argument {
 public:
  PageJsonTooDeep();
};

// Parses `text`; throws nlohmann::json::exception when it is no JSON, and
// PageJsonTooDeep when it is nested deeper than kMaxPageJsonDepth.
nlohmann::json parse_page_json(std::string_view text);

// The same without exceptions: a discarded value for text that is no JSON;
// for too deep a value, the value with its too deep parts left out, and
// `*too_deep` set.
nlohmann::json read_page_json(std::string_view text, bool* too_deep);

}  // namespace shell
