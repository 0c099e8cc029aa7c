#include "bridge_channel.hpp"

#include "../lib/page_scripts.hpp"
#include "gtk_platform.hpp"

namespace shell {

std::string origin_of_uri(const std::string& uri) {
  const std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return "";
  const std::size_t host_start = scheme_end + 3;
  std::size_t host_end = uri.find_first_of("/?#", host_start);
  if (host_end == std::string::npos) host_end = uri.size();
  std::string origin = uri.substr(0, host_end);
  for (std::size_t i = 0; i < scheme_end; ++i) origin[i] = g_ascii_tolower(origin[i]);
  return origin;
}

BridgeChannel::BridgeChannel(WebKitUserContentManager* content, std::string window_label, std::string app_origin,
                             const WindowSetup& setup)
    : content_(content), window_label_(std::move(window_label)), app_origin_(std::move(app_origin)), setup_(setup) {
  g_object_ref(content_);
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
  signal_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(&BridgeChannel::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeChannel, nullptr);
}

BridgeChannel::~BridgeChannel() {
  g_signal_handler_disconnect(content_, signal_);
  g_object_unref(content_);
}

gboolean BridgeChannel::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  static_cast<BridgeChannel*>(self)->handle(value, reply);
  return TRUE;
}

void BridgeChannel::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  JSCContext* context = jsc_value_get_context(value);
  g_object_ref(context);
  Responder responder([reply, context](bool ok, const Json& answer) {
    const std::string text = Json{{"ok", ok}, {"value", answer}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    run_on_main([reply, context, text] {
      JSCValue* result = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  });

  if (!jsc_value_is_string(value)) {
    responder.reject("malformed page call");
    return;
  }
  char* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);

  // A page is local when the web view shows a document of the application
  // origin and the sending document says it is of that origin too (the
  // bridge script reads the document's own origin before any page script
  // runs, so a frame of another origin, or a sandboxed one, is not local).
  bool local = false;
  if (view_) {
    const char* uri = webkit_web_view_get_uri(view_);
    local = uri && origin_of_uri(uri) == app_origin_;
  }
  if (local) {
    try {
      local = Json::parse(message).value("origin", std::string()) == app_origin_;
    } catch (const std::exception&) {
      local = false;
    }
  }
  setup_.handle_call(message, window_label_, local, responder);
}

}  // namespace shell
