// Prints what the WebView2 runtime finder finds in this process's
// environment and registry: "none", or "found", the client library's path
// and the version, one per line (UTF-8).
#include <cstdio>
#include <string>

#include "win/webview2_runtime.hpp"
#include "os/windows/wide_text.hpp"

int main() {
  const auto runtime = shell::win::find_webview2_runtime();
  std::string out = "none\n";
  if (runtime) {
    out = "found\n" + shell::win::to_utf8(runtime->client_dll) + "\n" + shell::win::to_utf8(runtime->version) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
