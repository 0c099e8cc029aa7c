#include "arguments.hpp"
#include "builtin_groups.hpp"

namespace shell {
namespace {

// A platform action's end as the call's answer.
PlatformDone answer_when_done(const Responder& reply) {
  return [reply](const Status& done) {
    if (done) reply.resolve(nullptr);
    else reply.reject(done.failure());
  };
}

// The paths of reveal_item_in_dir: one path, or a list of them.
Result<std::vector<std::string>> path_list(const Json& given) {
  std::vector<std::string> paths;
  if (given.is_string()) {
    paths.push_back(given.get<std::string>());
  } else if (given.is_array()) {
    for (const Json& p : given) {
      if (!p.is_string()) return invalid_argument("invalid paths, expected strings");
      paths.push_back(p.get<std::string>());
    }
  } else {
    return invalid_argument("invalid paths, expected a path or a list of paths");
  }
  return paths;
}

class OpenerGroup final : public CommandGroup {
 public:
  OpenerGroup(const UrlScope& scope, Platform& platform) : scope_(scope), platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    if (command == "open_url") return open_url(*args, reply);
    if (command == "reveal_item_in_dir") return reveal(*args, reply);
    reply.reject(command_not_found(command));
  }

 private:
  void open_url(const Json& args, const Responder& reply) {
    Result<const Json&> url = required_member(args, "url");
    if (!url) return reply.reject(url.failure());
    if (!url->is_string()) return reply.reject(invalid_argument("invalid url, expected a string"));
    std::optional<std::string> program;
    if (auto it = args.find("with"); it != args.end() && !it->is_null()) {
      if (!it->is_string()) return reply.reject(invalid_argument("invalid program, expected a string"));
      program = it->get<std::string>();
    }
    const std::string text = url->get<std::string>();
    if (!url_in_scope(scope_, text, program.has_value()))
      return reply.reject(refused("Not allowed to open url " + text + (program ? " with " + *program : "")));
    platform_.open_url(text, answer_when_done(reply));
  }

  void reveal(const Json& args, const Responder& reply) {
    Result<const Json&> given = required_member(args, "paths");
    if (!given) return reply.reject(given.failure());
    Result<std::vector<std::string>> paths = path_list(*given);
    if (!paths) return reply.reject(paths.failure());
    if (paths->empty()) return reply.reject(invalid_argument("no path given"));
    platform_.reveal_items(*paths, answer_when_done(reply));
  }

  const UrlScope& scope_;
  Platform& platform_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_opener_group(const UrlScope& scope, Platform& platform) {
  return std::make_shared<OpenerGroup>(scope, platform);
}

}  // namespace shell
