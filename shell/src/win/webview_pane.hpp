// The WebView2 view inside a window: created on the engine's environment in
// the window's client area, it serves the page, carries the bridge and runs
// the added scripts.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "download_saving.hpp"
#include "lib/host.hpp"
#include "webview2_runtime.hpp"

namespace shell::win {

class WebViewPane {
 public:
  virtual ~WebViewPane() = default;
  // Fills `bounds` of the parent window's client area (physical pixels).
  virtual void set_bounds(const RECT& bounds) = 0;
  // Tells the engine that the parent window has moved on the screen (its
  // pop-ups, such as a select's list, and accessibility follow the window).
  virtual void parent_moved() = 0;
  // Runs a script in the current document.
  virtual void run_script(const std::string& script) = 0;
  // Closes the engine's view; nothing is raised after it.
  virtual void close() = 0;
};

// Creates the view in `parent` asynchronously, on the UI thread; `done` gets
// the pane, or the engine's failure. The thread has OLE initialised (a
// single-threaded apartment: the engine's objects and the drop target).
// `profile_folder` is the user data folder as the loader's rules leave it
// (empty for the engine's default). `later` runs a task from the UI thread's
// event loop (the save dialog of a download is shown from there, not inside
// the engine's event).
void create_webview_pane(HWND parent, const WebView2Runtime& runtime, const std::wstring& profile_folder,
                         const WindowSetup& setup, RunLater later,
                         std::function<void(Result<std::unique_ptr<WebViewPane>>)> done);

// The backend's part of the bridge script for WebView2's web messages.
std::string webview2_bridge_post_function();

}  // namespace shell::win
