// Saving a file the page offers as a download: the engine's download is
// caught as it starts, the user picks the place in the common save dialog,
// the engine writes the file beside it under a temporary name, and the host
// renames it into place once it is whole. The page hears how it went as the
// shell event "download": {name, outcome "saved" | "cancelled" | "failed",
// path (saved), message (failed)}.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "lib/bridge.hpp"
#include "webview2_api.hpp"

namespace shell::win {

// Reports a shell event to the page (WindowSetup::report_event).
using ReportEvent = std::function<void(const std::string& event, const Json& payload)>;
// Runs a task later on the UI thread, from its event loop.
using RunLater = std::function<void(std::function<void()> task)>;

class DownloadSaving {
 public:
  virtual ~DownloadSaving() = default;
};

// Takes over the downloads of `webview` while the result lives (none when
// the runtime is older than ICoreWebView2_4, whose downloads then keep the
// engine's own dialog). The save dialog is owned by `owner`.
std::unique_ptr<DownloadSaving> save_downloads(wv2::ICoreWebView2* webview, HWND owner, ReportEvent report,
                                               RunLater later);

// The temporary name beside `destination` that the engine writes to: the
// destination's name, a dot, `tag` and ".tmp".
std::wstring temporary_path_for(const std::wstring& destination, const std::wstring& tag);

// The reason an interrupted download gives, in words.
std::string interrupt_reason_text(wv2::DownloadInterruptReason reason);

}  // namespace shell::win
