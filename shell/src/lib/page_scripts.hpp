// The scripts the shell adds to every document before the document's own:
// the page side of the command bridge (carrying the call key), the global
// script interface `window.__SHELL__` with the link opener's functions, the
// events dispatcher, and the link click handler.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The name of the engine's message channel that carries page calls.
inline constexpr const char* kBridgeChannel = "shell_bridge";

// The scripts in the order they run. `call_key` is written into the first.
std::vector<std::string> make_document_scripts(const std::string& call_key, bool intercept_link_clicks = true);

}  // namespace shell
