// Finds the WebView2 runtime the way Microsoft's loader does, so that the
// program needs no loader library of its own: a fixed browser folder named by
// environment variable or group policy, else an installed Evergreen runtime
// or Edge preview channel registered with Edge's updater, per machine first,
// then per user, in the channel order the variables and policies ask for.
#pragma once

#include <optional>
#include <string>

namespace shell::win {

struct WebView2Runtime {
  std::wstring client_dll;      // full path of the runtime's EmbeddedBrowserWebView.dll
  std::wstring version;         // e.g. "120.0.2210.91"; empty for a fixed folder without a version resource
  std::wstring browser_folder;  // the folder that holds msedgewebview2.exe
};

std::optional<WebView2Runtime> find_webview2_runtime();

// The loader's override of the user data folder (WEBVIEW2_USER_DATA_FOLDER
// or the UserDataFolder policy); none when neither is set.
std::optional<std::wstring> webview2_user_data_folder_override();

}  // namespace shell::win
