#include "arguments.hpp"
#include "builtin_groups.hpp"

namespace shell {
namespace {

Result<std::string> event_name(const Json& args) {
  Result<const Json&> name = required_member(args, "event");
  if (!name) return name.failure();
  if (!name->is_string() || name->get_ref<const std::string&>().empty())
    return invalid_argument("invalid event name, expected a non-empty string");
  return name->get<std::string>();
}

// A whole number member, as the page's listener and handler ids are.
Result<std::uint64_t> id_member(const Json& args, const std::string& key, const char* invalid) {
  Result<const Json&> id = required_member(args, key);
  if (!id) return id.failure();
  if (!id->is_number_unsigned()) return invalid_argument(invalid);
  return id->get<std::uint64_t>();
}

}  // namespace

void EventGroup::call(const std::string& command, const PageCall& call, const Responder& reply) {
  Result<const Json&> args = object_arguments(call);
  if (!args) return reply.reject(args.failure());
  if (command == "listen") {
    Result<std::string> event = event_name(*args);
    if (!event) return reply.reject(event.failure());
    Result<std::uint64_t> handler = id_member(*args, "handler", "invalid handler, expected a callback id");
    if (!handler) return reply.reject(handler.failure());
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t id = next_id_++;
    listeners_[id] = {*event, call.window_label, *handler};
    return reply.resolve(id);
  }
  if (command == "unlisten") {
    Result<std::uint64_t> id = id_member(*args, "eventId", "invalid eventId, expected a listener id");
    if (!id) return reply.reject(id.failure());
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(*id);
    return reply.resolve(nullptr);
  }
  if (command == "emit" || command == "emit_to") {
    Result<std::string> event = event_name(*args);
    if (!event) return reply.reject(event.failure());
    std::string target;
    if (command == "emit_to") {
      Result<const Json&> to = required_member(*args, "target");
      if (!to) return reply.reject(to.failure());
      if (!to->is_string()) return reply.reject(invalid_argument("invalid target, expected a window label"));
      target = to->get<std::string>();
    }
    emit(*event, args->value("payload", Json()), target);
    return reply.resolve(nullptr);
  }
  reply.reject(command_not_found(command));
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
