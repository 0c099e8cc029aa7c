// The task dialog shown when no WebView2 runtime can be found, with the
// core's texts (missing_engine.hpp).
#pragma once

#include "lib/missing_engine.hpp"

namespace shell::win {

// The engine as the dialog names it, with Microsoft's Evergreen runtime download page.
inline const EngineDownload kWebView2Download{"WebView2 Runtime",
                                              "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"};

// Shows the dialog (no owner) and returns once the user has closed it. A
// click on its link opens the download page in the default browser while
// the dialog stays.
void show_runtime_missing_dialog(const MissingEngineDialog& dialog);

}  // namespace shell::win
