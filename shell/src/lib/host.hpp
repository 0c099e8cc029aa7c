// The narrow interface between the portable core and a platform's window
// system and web engine. One implementation per platform lives beside lib/.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.hpp"
#include "config.hpp"
#include "page_protocol.hpp"
#include "platform.hpp"
#include "window_icon.hpp"

namespace shell {

// A failure of the window system or the web engine.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the core hands the host for one window.
struct WindowSetup {
  const WindowConfig* window = nullptr;
  const RgbaImage* icon = nullptr;
  // Answers a request under the application origin; the host passes its own
  // origin (scheme and host, no trailing '/').
  std::function<PageResponse(std::string_view origin, const PageRequest&)> answer_page_request;
  // Added to every document, in order, before the document's own scripts.
  std::vector<std::string> document_scripts;
  // Carries out one page call: `message` is the text the bridge script sent
  // on the bridge channel; the host says which window sent it and whether the
  // sending document is of the application origin, and answers through `reply`.
  std::function<void(std::string_view message, const std::string& window_label, bool local_page,
                     const Responder& reply)>
      handle_call;
  // Reports a shell event (such as a file dropped on the window) to the page.
  std::function<void(const std::string& event, const Json& payload)> report_event;
  // The engine's profile folder (website data and cache); empty for the
  // engine's own default.
  std::string profile_folder;
};

// Choices a platform host is made with.
struct HostOptions {
  // Where the web engine's helper programs live; empty for the installed engine.
  std::string engine_folder;
};

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;

  // Opens the window system. Throws HostError (no display, for example).
  virtual void start() = 0;

  // Runs the event loop on the calling thread. At the loop's first event the
  // window is created with its web view at the root of the application
  // origin. Returns the loop's exit status once the last window has closed;
  // throws HostError when creating the window fails.
  // When the web engine cannot be started, shows the missing-engine dialog
  // first and then throws HostError with kEngineMissing.
  virtual int run(const WindowSetup& setup) = 0;

  // Window, desktop and engine services for the built-in command groups.
  // Valid from start() on; used on the loop's thread.
  virtual Platform& platform() = 0;
};

inline constexpr const char* kEngineMissing = "Could not find the webview runtime, make sure it is installed";

// The host of the platform this program was built for.
std::unique_ptr<WebViewHost> make_platform_host(const HostOptions& options = {});

}  // namespace shell
