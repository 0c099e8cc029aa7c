#include <stdexcept>

#include "builtin_groups.hpp"

namespace shell {
namespace {

std::string event_name(const Json& args) {
  const Json& name = required_member(args, "event");
  if (!name.is_string() || name.get<std::string>().empty())
    throw std::invalid_argument("invalid event name, expected a non-empty string");
  return name.get<std::string>();
}

}  // namespace

void EventGroup::call(const std::string& command, const PageCall& call, const Responder& reply) {
  const Json& args = object_arguments(call);
  if (command == "listen") {
    const std::string event = event_name(args);
    const Json& handler = required_member(args, "handler");
    if (!handler.is_number_unsigned()) throw std::invalid_argument("invalid handler, expected a callback id");
    std::string window = call.window_label;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t id = next_id_++;
    listeners_[id] = {event, window, handler.get<std::uint64_t>()};
    return reply.resolve(id);
  }
  if (command == "unlisten") {
    const Json& id = required_member(args, "eventId");
    if (!id.is_number_unsigned()) throw std::invalid_argument("invalid eventId, expected a listener id");
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(id.get<std::uint64_t>());
    return reply.resolve(nullptr);
  }
  if (command == "emit" || command == "emit_to") {
    const std::string event = event_name(args);
    std::string target;
    if (command == "emit_to") {
      const Json& to = required_member(args, "target");
      if (!to.is_string()) throw std::invalid_argument("invalid target, expected a window label");
      target = to.get<std::string>();
    }
    emit(event, args.value("payload", Json()), target);
    return reply.resolve(nullptr);
  }
  reply.reject("Command " + command + " not found");
}

void EventGroup::emit(const std::string& event, const Json& payload, const std::string& only_window) {
  std::vector<std::pair<std::string, std::string>> deliveries;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, listener] : listeners_) {
      if (listener.event != event) continue;
      if (!only_window.empty() && listener.window_label != only_window) continue;
      // The message travels as JSON text inside a string and the page reads
      // it with the JSON reader: a script literal nested as deep as the
      // bridge accepts would be more than the engine's script parser takes.
      const Json message = {{"event", event}, {"id", id}, {"payload", payload}};
      const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
      deliveries.emplace_back(listener.window_label, "window.__SHELL_EVENTS__&&window.__SHELL_EVENTS__.deliver(" +
                                                         std::to_string(listener.handler) + "," + Json(text).dump() +
                                                         ");");
    }
  }
  for (const auto& [window, script] : deliveries) platform_.run_script(window, script);
}

}  // namespace shell
