// The narrow interface between the portable core and a platform's window
// system and web engine. One implementation per platform lives beside lib/
// (gtk/, win/); the process entry creates it and hands it to the run routine.
// The core decides; a backend translates what WindowSetup says into its
// window system's and engine's calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.hpp"
#include "page_addresses.hpp"
#include "page_channel.hpp"
#include "page_protocol.hpp"
#include "platform.hpp"
#include "result.hpp"
#include "web_view_settings.hpp"
#include "window_icon.hpp"
#include "window_settings.hpp"

namespace shell {

// What the core hands the host for one window.
struct WindowSetup {
  std::string label;
  WindowSettings window;
  WebViewSettings view;
  // The page's origin, the address the view starts at and the pattern of
  // the requests the page protocol answers.
  PageAddresses page;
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
  // Reports a shell event (shell_events.hpp: a file dropped on the window) to the page.
  std::function<void(const std::string& event, const Json& payload)> report_event;
  // The engine's profile folder (website data and cache), UTF-8; empty for
  // the engine's own default.
  std::string profile_folder;
};

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;

  // The form of application origin the engine can serve the page under.
  virtual PageScheme page_scheme() const = 0;

  // The backend's part of the bridge script: script text of a function that
  // takes the receiver of reply texts, connects it to the engine's reply path
  // and returns the function that posts one message text to the host (or
  // nothing when the document has no channel).
  virtual std::string bridge_post_function() const = 0;

  // Opens the window system; fails when it cannot (no display, for example).
  virtual Status start() = 0;

  // Runs the event loop on the calling thread. At the loop's first event the
  // window is created with its web view at the setup's start address.
  // Answers the loop's exit status once the last window has closed, or the
  // failure that stopped it: creating the window failed, or the web engine
  // could not be started, in which case the missing-engine dialog
  // (missing_engine.hpp) has been shown and closed and the failure is
  // engine_missing().
  virtual Result<int> run(const WindowSetup& setup) = 0;

  // Window, desktop and engine services for the built-in command groups and
  // the hand-off to the UI thread. Valid from start() on.
  virtual Platform& platform() = 0;
};

// The host of the platform this program is built for, defined by the backend
// that CMake picks for the target system. Called by the process entry only.
std::unique_ptr<WebViewHost> make_platform_host();

}  // namespace shell
