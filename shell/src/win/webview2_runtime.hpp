// Finds the WebView2 runtime the way Microsoft's loader does, so that the
// program needs no loader library of its own: a fixed browser folder named by
// environment variable or group policy, else an installed Evergreen runtime
// or Edge preview channel registered with Edge's updater, per machine first,
// then per user, in the channel order the variables and policies ask for.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "lib/result.hpp"

namespace shell::win {

// What the runtime's own entry is told it runs on (its runtime type).
enum class RuntimeKind : int { installed = 0, fixed_version = 1 };

struct WebView2Runtime {
  std::wstring client_dll;      // full path of the runtime's EmbeddedBrowserWebView.dll
  std::wstring version;         // e.g. "120.0.2210.91"; empty for a fixed folder without a version resource
  std::wstring browser_folder;  // the folder that holds msedgewebview2.exe
  RuntimeKind kind = RuntimeKind::installed;
};

// Whom the loader's group policies are read for, in its order: the
// process's explicit AppUserModelID (none when it has none), then the
// executable's file name, then "*" (every program) where a setting allows it.
struct PolicyApp {
  std::optional<std::wstring> app_user_model_id;
  std::wstring executable_name;  // e.g. "solmerand_vuvezo_history_offline.exe"
};

// This process's: GetCurrentProcessExplicitAppUserModelID and its module's file name.
PolicyApp this_policy_app();

// The runtime; none where the loader finds none (the program then shows the
// runtime-missing dialog); or, for a browser folder the loader refuses, the
// failure (kUnsupported) that it fails with.
Result<std::optional<WebView2Runtime>> find_webview2_runtime(const PolicyApp& app);

// The loader's override of the user data folder (WEBVIEW2_USER_DATA_FOLDER
// or the UserDataFolder policy, which "*" does not set); none when neither is set.
std::optional<std::wstring> webview2_user_data_folder_override(const PolicyApp& app);

// The engine's browser arguments: `ours`, then, after a space, those of
// WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS or the AdditionalBrowserArguments
// policy, which the loader appends (the runtime's own entry does not).
std::wstring webview2_browser_arguments(const std::wstring& ours, const PolicyApp& app);

// The folder of the runtime's client library under its browser folder, for
// the architecture this program is built for ("EBWebView\x64" and so on).
const wchar_t* webview2_client_folder();

}  // namespace shell::win
