// The task dialog shown when no WebView2 runtime can be found.
#pragma once

namespace shell::win {

inline constexpr const wchar_t* kRuntimeDownloadAddress =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// Shows the dialog (no owner) and returns once the user has closed it. A
// click on its link opens the download page in the default browser while
// the dialog stays.
void show_runtime_missing_dialog();

}  // namespace shell::win
