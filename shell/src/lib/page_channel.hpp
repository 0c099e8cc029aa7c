// The shell's end of the bridge channel: one raw message from the page's
// bridge script in, one reply text out. The backend only carries the texts;
// the core reads the call, decides whether it is local and answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge.hpp"

namespace shell {

// What the backend reports with each message.
struct MessageSource {
  std::string window_label;
  // The address of the document the web view shows, as the engine reports it.
  std::string view_address;
};

// Sends one reply text to the page's bridge script.
using SendReply = std::function<void(const std::string& reply_text)>;
// Runs a task on the window system's thread (Platform::run_on_ui_thread).
using ToUiThread = std::function<void(std::function<void()> task)>;

// The reply text for a call: JSON {id, ok, value}; without "id" when the
// message carried none (it cannot be matched to a call then).
std::string page_reply_text(const Json* call_id, bool ok, const Json& value);

// Carries out one page message through `bridge`. The reply text goes to
// `send` exactly once, on the UI thread by way of `to_ui_thread`, whichever
// thread the command answers from. A message that is not a call is answered
// with the error "malformed page call".
void deliver_page_message(const Bridge& bridge, std::string_view app_origin, std::string_view message,
                          const MessageSource& source, const ToUiThread& to_ui_thread, SendReply send);

}  // namespace shell
