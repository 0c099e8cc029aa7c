#include "bridge_channel.hpp"

#include <nlohmann/json.hpp>

#include "glib_owned.hpp"

namespace shell {

std::string webkit_bridge_post_function() {
  return R"JS(function (receive) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var channel = handlers && handlers[)JS" +
         nlohmann::json(kBridgeChannel).dump() + R"JS(];
    if (!channel) return null;
    var send = channel.postMessage.bind(channel);
    return function (text) { send(text).then(receive); };
  })JS";
}

BridgeChannel::BridgeChannel(WebKitUserContentManager* content, std::string window_label, const WindowSetup& setup)
    : content_(GObjectRef<WebKitUserContentManager>::retain(content)),
      window_label_(std::move(window_label)),
      setup_(setup) {
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
  signal_ = g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(&BridgeChannel::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), kBridgeChannel, nullptr);
}

BridgeChannel::~BridgeChannel() { g_signal_handler_disconnect(content_.get(), signal_); }

gboolean BridgeChannel::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  static_cast<BridgeChannel*>(self)->handle(value, reply);
  return TRUE;
}

void BridgeChannel::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Both are held until the reply is out; the engine's objects are touched
  // on the UI thread only, where `send` runs (once).
  webkit_script_message_reply_ref(reply);
  JSCContext* context = GObjectRef<JSCContext>::retain(jsc_value_get_context(value)).release();
  SendReply send = [reply, context](const std::string& text) {
    const GObjectRef<JSCContext> held(context);
    const GObjectRef<JSCValue> result(jsc_value_new_string(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
    webkit_script_message_reply_unref(reply);
  };

  // Anything but a text is no call; the core answers it as malformed.
  std::string message;
  if (jsc_value_is_string(value)) {
    const GLibText text(jsc_value_to_string(value));
    message = text ? text.get() : "";
  }
  MessageSource source;
  source.window_label = window_label_;
  if (view_) {
    if (const char* uri = webkit_web_view_get_uri(view_)) source.view_address = uri;
  }
  setup_.handle_call(message, source, std::move(send));
}

}  // namespace shell
