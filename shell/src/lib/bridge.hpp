// The shell side of the command bridge: the key check, the permission test
// and the dispatch of a page call to a command group or the command handler.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "page_json.hpp"
#include "permissions.hpp"
#include "result.hpp"

namespace shell {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Answers one page call exactly once: with a reply value, or with a failure,
// whose text is the error value page script gets. Safe to call from any
// thread; the host delivers the answer on its own.
class Responder {
 public:
  using Deliver = std::function<void(bool ok, const Json& value)>;
  explicit Responder(Deliver deliver) : deliver_(std::make_shared<Deliver>(std::move(deliver))) {}

  void resolve(const Json& value) const { send(true, value); }
  void reject(const Failure& failure) const { send(false, Json(failure.text)); }
  // The result's value, or its failure.
  void answer(const Result<Json>& result) const {
    if (result) resolve(*result);
    else reject(result.failure());
  }

 private:
  void send(bool ok, const Json& value) const {
    if (!deliver_ || !*deliver_) return;
    Deliver deliver = std::move(*deliver_);
    *deliver_ = nullptr;
    deliver(ok, value);
  }
  std::shared_ptr<Deliver> deliver_;
};

// One call from page script, as the host hands it over.
struct PageCall {
  std::string window_label;
  std::string webview_label;
  bool local_page = false;  // the calling document is of the application origin
  std::string key;
  std::string command;                  // "greet", or "plugin:<group>|<command>"
  std::variant<Json, Bytes> arguments;  // a JSON value, or raw bytes
};

// A command group: the commands of one built-in area or plugin. It answers
// every call through `reply`, with command_not_found for a command it does
// not have.
class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  virtual void call(const std::string& command, const PageCall& call, const Responder& reply) = 0;
};

// "Command <name> not found": no group or handler serves the name.
Failure command_not_found(std::string_view name);

// The application's own commands; answers false when it does not serve the name.
using CommandHandler = std::function<bool(const PageCall&, const Responder&)>;

// A command of a command group, by its name "plugin:<group>|<command>".
struct GroupCommandName {
  std::string group;
  std::string command;
};

// The parts of "plugin:<group>|<command>"; nothing for any other name.
std::optional<GroupCommandName> split_group_command(std::string_view name);

// Reads the raw page message (JSON text: key, command, arguments) into a
// call. Fails (kMalformed) for a message that is no call: "malformed page
// call", or "malformed page call: arguments nested deeper than 4096 levels".
Result<PageCall> read_page_message(std::string_view message);
// The same from the message as read_page_json has read it.
Result<PageCall> page_call_from_reading(const PageJsonReading& reading);

class Bridge {
 public:
  Bridge(std::string call_key, const PermissionSet& permissions, CommandHandler handler);

  void add_group(const std::string& name, std::shared_ptr<CommandGroup> group);

  // Carries out one call. A call whose key does not match is not carried
  // out: one line goes to stderr, and the call is answered with a refusal
  // that names neither key. What a group throws (memory, a path the system
  // cannot represent) answers as a system failure with its text.
  void handle(const PageCall& call, const Responder& reply) const;

 private:
  std::string call_key_;
  const PermissionSet& permissions_;
  CommandHandler handler_;
  std::map<std::string, std::shared_ptr<CommandGroup>> groups_;
};

}  // namespace shell
