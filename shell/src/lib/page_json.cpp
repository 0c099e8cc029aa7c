#include "page_json.hpp"

#include <string>

namespace shell {

PageJsonTooDeep::PageJsonTooDeep()
    : std::invalid_argument("nested deeper than " + std::to_string(kMaxPageJsonDepth) + " levels") {}

namespace {

// The reader itself keeps its own stack, not the program's; values beyond
// the limit are dropped as they are read, so the result stays shallow.
nlohmann::json read(std::string_view text, bool* too_deep, bool allow_exceptions) {
  *too_deep = false;
  return nlohmann::json::parse(
      text,
      [too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        if (!opens || depth + 1 <= kMaxPageJsonDepth) return true;
        *too_deep = true;
        return false;
      },
      allow_exceptions);
}

}  // namespace

nlohmann::json parse_page_json(std::string_view text) {
  bool too_deep = false;
  nlohmann::json value = read(text, &too_deep, true);
  if (too_deep) throw PageJsonTooDeep();
  return value;
}

nlohmann::json read_page_json(std::string_view text, bool* too_deep) { return read(text, too_deep, false); }

}  // namespace shell
