// Prints what the WebView2 runtime finder finds in this process's
// environment and registry, one "name: value" line each (UTF-8): the
// outcome ("found", "none" or "refused"), and when found the client
// library's path, the version and the runtime kind, when refused the failure; then the user
// data folder override ("none" when there is none) and the browser
// arguments the engine would get, and the process's explicit AppUserModelID
// ("none" when it has none). With "--app-id ID" the process first takes ID
// as its explicit AppUserModelID.
#include <windows.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "os/windows/wide_text.hpp"
#include "win/environment_options.hpp"
#include "win/webview2_runtime.hpp"

int wmain(int argc, wchar_t** argv) {
  using shell::win::to_utf8;
  if (argc == 3 && std::wcscmp(argv[1], L"--app-id") == 0) SetCurrentProcessExplicitAppUserModelID(argv[2]);

  const auto search = shell::win::find_webview2_runtime();
  std::string out;
  if (!search) {
    out = "outcome: refused\nfailure: " + search.failure().text + "\n";
  } else if (*search) {
    const auto& runtime = **search;
    out = "outcome: found\nclient library: " + to_utf8(runtime.client_dll) + "\nversion: " + to_utf8(runtime.version) +
          "\nkind: " + std::to_string(static_cast<int>(runtime.kind)) + "\n";
  } else {
    out = "outcome: none\n";
  }
  const auto folder = shell::win::webview2_user_data_folder_override();
  out += "user data folder: " + (folder ? to_utf8(*folder) : std::string("none")) + "\n";
  out += "browser arguments: " +
         to_utf8(shell::win::webview2_browser_arguments(shell::win::kAdditionalBrowserArguments)) + "\n";
  PWSTR app_id = nullptr;
  const bool has_app_id = SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(&app_id)) && app_id;
  out += "app id: " + (has_app_id ? to_utf8(app_id) : std::string("none")) + "\n";
  CoTaskMemFree(app_id);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
