#include "bridge.hpp"

#include <cstdio>
#include <stdexcept>

#include "call_key.hpp"

namespace shell {

bool split_group_command(std::string_view name, std::string* group, std::string* command) {
  constexpr std::string_view prefix = "plugin:";
  if (name.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = name.substr(prefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return false;
  *group = std::string(rest.substr(0, bar));
  *command = std::string(rest.substr(bar + 1));
  return true;
}

PageCall parse_page_message(std::string_view message) { return page_call_from_json(Json::parse(message)); }

PageCall page_call_from_json(const Json& parsed) {
  PageCall call;
  call.key = parsed.value("key", std::string());
  call.command = parsed.at("command").get<std::string>();
  const Json& payload = parsed.at("payload");
  if (payload.at("kind").get<std::string>() == "bytes") {
    Bytes bytes;
    for (const Json& item : payload.at("data")) {
      if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255) throw std::invalid_argument("not a byte");
      bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    }
    call.arguments = std::move(bytes);
  } else {
    call.arguments = Json::parse(payload.at("data").get<std::string>());
  }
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
    reply.reject("call refused");
    return;
  }

  std::string group, command;
  if (split_group_command(call.command, &group, &command) && is_command_group(permissions_, group)) {
    if (!permits(permissions_, group, command, call.window_label, call.local_page)) {
      reply.reject(acl_refusal(call.command));
      return;
    }
    auto it = groups_.find(group);
    if (it == groups_.end()) {
      reply.reject("Command " + call.command + " not found");
      return;
    }
    try {
      it->second->call(command, call, reply);
    } catch (const std::exception& e) {
      reply.reject(e.what());
    }
    return;
  }

  if (!handler_ || !handler_(call, reply)) reply.reject("Command " + call.command + " not found");
}

}  // namespace shell
