// The run routine: builder, context thread, application, event loop. Its
// steps are public so that a host built for tests assembles its application
// the same way, adding its own pages and commands around the shipped ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "bridge.hpp"
#include "host.hpp"
#include "startup_failure.hpp"

namespace shell {

// A plugin the builder registers: here only the link opener.
struct PluginEntry {
  std::string name;
  bool intercept_link_clicks = false;
};

// What the run routine collects before the application exists.
struct AppBuilder {
  std::string call_key;
  std::vector<PluginEntry> plugins;
  CommandHandler command_handler = [](const PageCall&, const Responder&) { return false; };
};

// Steps 1 to 3: draws the call key, registers the link opener (link-click
// interception on) and installs the application's command handler. Throws
// StartupFailure when the key cannot be drawn.
AppBuilder make_app_builder();

// Step 4: the application context, built on the context thread with the
// scripts for `host`'s bridge. Ends the process (101) when that fails.
AppContext build_context(const AppBuilder& builder, const WebViewHost& host);

// Steps 5 and 6: the application on `host`, and its event loop.
class Application {
 public:
  // Opens the window system and installs the command groups; throws
  // StartupFailure when the window system cannot be opened.
  Application(const AppBuilder& builder, const AppContext& context, WebViewHost& host);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The setup of window `main` as the program runs it.
  WindowSetup& window_setup() { return setup_; }

  // Runs the event loop; returns its exit status (0 after the window closed).
  // Throws StartupFailure when the window or its web view cannot be made.
  int run_event_loop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  WindowSetup setup_;
  WebViewHost& host_;
};

// The whole run on `host`. Returns the exit status: the event loop's (0 after
// the window is closed) or 101 after a fatal start-up failure.
int run(WebViewHost& host);

}  // namespace shell
