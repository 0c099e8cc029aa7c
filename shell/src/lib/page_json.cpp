#include "page_json.hpp"

#include <string>

namespace shell {

Failure page_json_too_deep() {
  return {FailureKind::kMalformed, "nested deeper than " + std::to_string(kMaxPageJsonDepth) + " levels"};
}

PageJsonReading read_page_json(std::string_view text) {
  // The reader keeps a stack of its own, not the program's; values beyond
  // the limit are dropped as they are read, so the result stays shallow.
  PageJsonReading reading;
  bool* too_deep = &reading.too_deep;
  reading.value = nlohmann::json::parse(
      text,
      [too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        if (!opens || depth + 1 <= kMaxPageJsonDepth) return true;
        *too_deep = true;
        return false;
      },
      /*allow_exceptions=*/false);
  return reading;
}

Result<nlohmann::json> parse_page_json(std::string_view text) {
  PageJsonReading reading = read_page_json(text);
  if (reading.value.is_discarded()) return Failure{FailureKind::kMalformed, "not JSON text"};
  if (reading.too_deep) return page_json_too_deep();
  return std::move(reading.value);
}

}  // namespace shell
