// The scripts the shell adds to every document before the document's own:
// the page side of the command bridge (carrying the call key), the global
// script interface `window.__SHELL__` with the link opener's functions, the
// events dispatcher, and the link click handler.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The scripts in the order they run. `call_key` is written into the first,
// the bridge script, with the backend's `post_function`: script text of a
// function that takes the receiver of reply texts and returns the function
// that posts one message text to the shell (nothing when the document has no
// channel); see WebViewHost::bridge_post_function.
std::vector<std::string> make_document_scripts(const std::string& call_key, const std::string& post_function,
                                               bool intercept_link_clicks = true);

}  // namespace shell
