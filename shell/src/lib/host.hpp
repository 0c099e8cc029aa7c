// The narrow interface between the portable core and a platform's window
// system and web engine. One implementation per platform lives beside lib/
// (gtk/, win/); the process entry creates it and hands it to the run routine.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.hpp"
#include "config.hpp"
#include "page_channel.hpp"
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
  // Answers a request under the application origin.
  std::function<PageResponse(const PageRequest&)> answer_page_request;
  // Added to every document, in order, before the document's own scripts.
  std::vector<std::string> document_scripts;
  // Carries out one page call: `message` is the text the bridge script
  // posted; the host reports which window sent it and the address its web
  // view shows. `send` delivers the reply text to the bridge script (through
  // the backend's reply path); it is called once, on the UI thread.
  std::function<void(std::string_view message, const MessageSource& source, SendReply send)> handle_call;
  // Reports a shell event (such as a file dropped on the window) to the page.
  std::function<void(const std::string& event, const Json& payload)> report_event;
  // The engine's profile folder (website data and cache), UTF-8; empty for
  // the engine's own default.
  std::string profile_folder;
};

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;

  // The application origin under which this host serves the page (scheme and
  // host, no trailing '/'), such as "http://solmerand.localhost".
  virtual std::string application_origin() const = 0;

  // The backend's part of the bridge script: script text of a function that
  // takes the receiver of reply texts, connects it to the engine's reply path
  // and returns the function that posts one message text to the host (or
  // nothing when the document has no channel).
  virtual std::string bridge_post_function() const = 0;

  // Opens the window system. Throws HostError (no display, for example).
  virtual void start() = 0;

  // Runs the event loop on the calling thread. At the loop's first event the
  // window is created with its web view at the root of the application
  // origin. Returns the loop's exit status once the last window has closed;
  // throws HostError when creating the window fails.
  // When the web engine cannot be started, shows the missing-engine dialog
  // first and then throws HostError with kEngineMissing.
  virtual int run(const WindowSetup& setup) = 0;

  // Window, desktop and engine services for the built-in command groups and
  // the hand-off to the UI thread. Valid from start() on.
  virtual Platform& platform() = 0;
};

inline constexpr const char* kEngineMissing = "Could not find the webview runtime, make sure it is installed";

// The host of the platform this program is built for, defined by the backend
// that CMake picks for the target system. Called by the process entry only.
std::unique_ptr<WebViewHost> make_platform_host();

}  // namespace shell
