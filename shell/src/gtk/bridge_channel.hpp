// Carries page calls between the bridge script and the core over a script
// message channel with reply of WebKitGTK: the bridge script posts the call's
// text, and the reply text comes back as the value of that message's reply.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "gobject_ref.hpp"
#include "lib/host.hpp"

namespace shell {

// The name of the engine's message channel that carries page calls.
inline constexpr const char* kBridgeChannel = "shell_bridge";

// The backend's part of the bridge script (WebViewHost::bridge_post_function).
std::string webkit_bridge_post_function();

class BridgeChannel {
 public:
  BridgeChannel(WebKitUserContentManager* content, std::string window_label, const WindowSetup& setup);
  ~BridgeChannel();
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  void set_view(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  GObjectRef<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;
  std::string window_label_;
  const WindowSetup& setup_;
  gulong signal_ = 0;
};

}  // namespace shell
