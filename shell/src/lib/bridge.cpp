#include "bridge.hpp"

#include <cstdio>
#include <utility>

#include "call_key.hpp"

namespace shell {

std::optional<GroupCommandName> split_group_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
  return GroupCommandName{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

Failure command_not_found(std::string_view name) { return not_found("Command " + std::string(name) + " not found"); }

namespace {

Failure malformed_call() { return {FailureKind::kMalformed, "malformed page call"}; }
Failure arguments_too_deep() {
  return {FailureKind::kMalformed, "malformed page call: arguments " + page_json_too_deep().text};
}

// The call's arguments: bytes (each a whole number up to 255), or a JSON value given as JSON text.
Result<std::variant<Json, Bytes>> call_arguments(const std::string& kind, const Json& data) {
  if (kind == "bytes") {
    Bytes bytes;
    for (const Json& item : data) {  // a single number counts as a list of one
      if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255) return malformed_call();
      bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    }
    return std::variant<Json, Bytes>(std::move(bytes));
  }
  if (!data.is_string()) return malformed_call();
  const PageJsonReading value = read_page_json(data.get_ref<const std::string&>());
  if (value.value.is_discarded()) return malformed_call();
  if (value.too_deep) return arguments_too_deep();
  return std::variant<Json, Bytes>(value.value);
}

}  // namespace

Result<PageCall> read_page_message(std::string_view message) { return page_call_from_reading(read_page_json(message)); }

Result<PageCall> page_call_from_reading(const PageJsonReading& reading) {
  // A message too deep is refused before anything reads it further, and said so.
  if (reading.too_deep) return arguments_too_deep();
  const Json& message = reading.value;
  if (!message.is_object()) return malformed_call();
  PageCall call;
  if (auto key = message.find("key"); key != message.end()) {
    if (!key->is_string()) return malformed_call();
    call.key = key->get<std::string>();
  }
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return malformed_call();
  call.command = command->get<std::string>();
  const auto payload = message.find("payload");
  if (payload == message.end() || !payload->is_object()) return malformed_call();
  const auto kind = payload->find("kind");
  const auto data = payload->find("data");
  if (kind == payload->end() || !kind->is_string() || data == payload->end()) return malformed_call();
  Result<std::variant<Json, Bytes>> arguments = call_arguments(kind->get<std::string>(), *data);
  if (!arguments) return arguments.failure();
  call.arguments = std::move(*arguments);
  return call;
}

Bridge::Bridge(std::string call_key, const PermissionSet& permissions, CommandHandler handler)
    : call_key_(std::move(call_key)), permissions_(permissions), handler_(std::move(handler)) {}

void Bridge::add_group(const std::string& name, std::shared_ptr<CommandGroup> group) {
  groups_[name] = std::move(group);
}

void Bridge::handle(const PageCall& call, const Responder& reply) const {
  if (!call_key_matches(call_key_, call.key)) {
    std::fprintf(stderr, "command bridge: the call key of a page call did not match; call not carried out\n");
    std::fflush(stderr);
    reply.reject(refused("call refused"));
    return;
  }

  const std::optional<GroupCommandName> name = split_group_command(call.command);
  if (name && is_command_group(permissions_, name->group)) {
    if (!permits(permissions_, name->group, name->command, call.window_label, call.local_page)) {
      reply.reject(acl_refusal(call.command));
      return;
    }
    auto it = groups_.find(name->group);
    if (it == groups_.end()) {
      reply.reject(command_not_found(call.command));
      return;
    }
    try {
      it->second->call(name->command, call, reply);
    } catch (const std::exception& e) {  // memory, or a path the system cannot represent
      reply.reject(system_failure(e.what()));
    }
    return;
  }

  if (!handler_ || !handler_(call, reply)) reply.reject(command_not_found(call.command));
}

}  // namespace shell
