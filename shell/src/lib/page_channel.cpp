#include "page_channel.hpp"

#include <memory>
#include <optional>

#include "page_json.hpp"
#include "page_origin.hpp"

namespace shell {

std::string page_reply_text(const Json* call_id, bool ok, const Json& value) {
  Json reply = {{"ok", ok}, {"value", value}};
  if (call_id) reply["id"] = *call_id;
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void deliver_page_message(const Bridge& bridge, std::string_view app_origin, std::string_view message,
                          const MessageSource& source, const ToUiThread& to_ui_thread, SendReply send) {
  const PageJsonReading reading = read_page_json(message);
  const Json& parsed = reading.value;
  std::optional<Json> call_id;
  if (parsed.is_object() && parsed.contains("id")) call_id = parsed["id"];

  Responder reply([to_ui_thread, send = std::move(send), call_id](bool ok, const Json& value) {
    const std::string text = page_reply_text(call_id ? &*call_id : nullptr, ok, value);
    to_ui_thread([send, text] { send(text); });
  });

  Result<PageCall> call = page_call_from_reading(reading);
  if (!call) return reply.reject(call.failure());
  const Json* origin = parsed.is_object() && parsed.contains("origin") ? &parsed["origin"] : nullptr;
  const std::string sender_origin = origin && origin->is_string() ? origin->get<std::string>() : std::string();
  call->window_label = source.window_label;
  call->webview_label = source.window_label;
  call->local_page = is_local_call(app_origin, source.view_address, sender_origin);
  bridge.handle(*call, reply);
}

}  // namespace shell
