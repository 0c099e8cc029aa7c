// The GTK 3 + WebKitGTK 4.1 web view host.
#pragma once

#include <memory>
#include <string>

#include "../lib/host.hpp"

namespace shell {

// `engine_folder` is where the engine's helper programs (the web process
// among them) are looked for; empty for the installed engine's own folder.
std::unique_ptr<WebViewHost> make_gtk_host(std::string engine_folder = std::string());

}  // namespace shell
