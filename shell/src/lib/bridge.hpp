// The shell side of the command bridge: the key check, the permission test
// and the dispatch of a page call to a command group or the command handler.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "permissions.hpp"

namespace shell {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Answers one page call exactly once: with a reply value or an error value.
// Safe to call from any thread; the host delivers the answer on its own.
class Responder {
 public:
  using Deliver = std::function<void(bool ok, const Json& value)>;
  explicit Responder(Deliver deliver) : deliver_(std::make_shared<Deliver>(std::move(deliver))) {}

  void resolve(const Json& value) const { send(true, value); }
  void reject(const std::string& error) const { send(false, Json(error)); }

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

// A command group: the commands of one built-in area or plugin.
class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  virtual void call(const std::string& command, const PageCall& call, const Responder& reply) = 0;
};

// The application's own commands; answers false when it does not serve the name.
using CommandHandler = std::function<bool(const PageCall&, const Responder&)>;

// Splits "plugin:<group>|<command>" into its parts; false for any other name.
bool split_group_command(std::string_view name, std::string* group, std::string* command);

// Reads the raw page message (JSON text: key, command, arguments) into a call.
// Throws std::exception on malformed messages.
PageCall parse_page_message(std::string_view message);
// The same from the message already read as JSON.
PageCall page_call_from_json(const Json& message);

class Bridge {
 public:
  Bridge(std::string call_key, const PermissionSet& permissions, CommandHandler handler);

  void add_group(const std::string& name, std::shared_ptr<CommandGroup> group);

  // Carries out one call. A call whose key does not match is not carried
  // out: one line goes to stderr, and the call is answered with a refusal
  // that names neither key.
  void handle(const PageCall& call, const Responder& reply) const;

 private:
  std::string call_key_;
  const PermissionSet& permissions_;
  CommandHandler handler_;
  std::map<std::string, std::shared_ptr<CommandGroup>> groups_;
};

}  // namespace shell
