// The stand-in runtime's part once the view has navigated: it checks what
// the view set up, then plays the engine (requests, page messages, window
// changes, downloads), one step after the other on the UI thread, and writes
// every check to the report.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace stand_in {

// Steps that run one after the other from a timer on the UI thread. A step
// returns true when it is done; one that is not done within its limit fails.
class Steps {
 public:
  void add(std::string name, std::function<bool()> step, unsigned limit_ms = 20000);
  void start();
  void tick();

 private:
  struct Step {
    std::string name;
    std::function<bool()> run;
    unsigned limit_ms;
  };
  std::deque<Step> steps_;
  unsigned long started_ = 0;
  bool busy_ = false;
};

// Adds the whole scenario to `steps`, the last step writing "scenario done".
void add_scenario(Steps& steps);

// The web view's address, as the engine reports it, for the page's own origin.
inline constexpr const char* kAppOrigin = "http://solmerand.localhost";

// The page call of `command` with `arguments`, as the bridge script posts it.
std::string page_call(const std::string& key, const std::string& origin, int id, const std::string& command,
                      const std::string& arguments_json);

// A step that posts `message` from the top document at `source` to the
// view's handlers and waits for the reply posted back, which must equal
// `reply` (or, with no `reply`, checks after a while that none came). The
// reply's value goes to `*value` when given. `as_string` false posts a
// message that is no text (JSON `message`).
std::function<bool()> post_and_expect(const std::string& what, const std::wstring& source, const std::string& message,
                                      std::optional<nlohmann::json> reply, nlohmann::json* value = nullptr,
                                      bool as_string = true);

// The download cases, between the page messages and the end
// (download_cases.cpp); the page listens for "download" events with the
// callback `listener_handler`.
void add_download_cases(Steps& steps, int listener_handler);

}  // namespace stand_in
