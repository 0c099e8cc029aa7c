// The narrow interface between the portable core and a platform's window
// system and web engine. One implementation per platform lives beside lib/.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config.hpp"
#include "page_protocol.hpp"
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
  virtual int run(const WindowSetup& setup) = 0;
};

// The host of the platform this program was built for.
std::unique_ptr<WebViewHost> make_platform_host();

}  // namespace shell
