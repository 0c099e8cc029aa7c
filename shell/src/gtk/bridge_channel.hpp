// Carries page calls from the bridge script to the core: a script message
// channel with reply of WebKitGTK. The answer goes back as the JSON text
// {ok, value}, which the bridge script turns into the promise's outcome.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "../lib/host.hpp"

namespace shell {

// The origin (scheme "://" host [":" port]) of an absolute URI; empty when it has none.
std::string origin_of_uri(const std::string& uri);

class BridgeChannel {
 public:
  BridgeChannel(WebKitUserContentManager* content, std::string window_label, std::string app_origin,
                const WindowSetup& setup);
  ~BridgeChannel();
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  void set_view(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  WebKitUserContentManager* content_;
  WebKitWebView* view_ = nullptr;
  std::string window_label_;
  std::string app_origin_;
  const WindowSetup& setup_;
  gulong signal_ = 0;
};

}  // namespace shell
