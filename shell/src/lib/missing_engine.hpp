// When the web engine cannot be started: the dialog that says so (its texts
// are the same on every platform, with the engine's own name and download
// page) and the failure that then ends start-up.
#pragma once

#include <string>

#include "result.hpp"

namespace shell {

// What a backend tells about its engine.
struct EngineDownload {
  std::string name;     // "WebView2 Runtime"
  std::string address;  // its download page
};

// The dialog: an error titled `title` whose `text` has three paragraphs, the
// second with the download page as a link (<a href="...">...</a>, as GTK's
// markup and Windows' task dialog take it). Its one button closes it.
struct MissingEngineDialog {
  std::string title;
  std::string text;
};

MissingEngineDialog missing_engine_dialog(const EngineDownload& engine);

// The failure after the dialog has been closed: "Could not find the webview
// runtime, make sure it is installed".
Failure engine_missing();

}  // namespace shell
