// Prints what the WebView2 runtime finder finds in this process's
// environment and registry, one "name: value" line each (UTF-8): the
// outcome ("found", "none" or "refused"), and when found the client
// library's path, the version and the runtime kind, when refused the failure; then the user
// data folder override ("none" when there is none) and the browser
// arguments the engine would get, and the AppUserModelID the policies were
// read for ("none" when there is none). The policies are read for this
// process (its explicit AppUserModelID and its file name), or with
// "--app-id ID" for ID as the AppUserModelID and this file name: Wine keeps
// no explicit AppUserModelID for a process, so the program's own reading of
// it cannot give one here.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "os/windows/wide_text.hpp"
#include "win/environment_options.hpp"
#include "win/webview2_runtime.hpp"

int wmain(int argc, wchar_t** argv) {
  using shell::win::to_utf8;
  shell::win::PolicyApp app = shell::win::this_policy_app();
  if (argc == 3 && std::wcscmp(argv[1], L"--app-id") == 0) app.app_user_model_id = argv[2];

  const auto search = shell::win::find_webview2_runtime(app);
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
  const auto folder = shell::win::webview2_user_data_folder_override(app);
  out += "user data folder: " + (folder ? to_utf8(*folder) : std::string("none")) + "\n";
  out += "browser arguments: " +
         to_utf8(shell::win::webview2_browser_arguments(shell::win::kAdditionalBrowserArguments, app)) + "\n";
  out += "app id: " + (app.app_user_model_id ? to_utf8(*app.app_user_model_id) : std::string("none")) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
