#include <stdexcept>

#include "builtin_groups.hpp"

namespace shell {
namespace {

class OpenerGroup final : public CommandGroup {
 public:
  OpenerGroup(const UrlScope& scope, Platform& platform) : scope_(scope), platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "open_url") {
      const Json& url = required_member(args, "url");
      if (!url.is_string()) throw std::invalid_argument("invalid url, expected a string");
      std::optional<std::string> program;
      if (auto it = args.find("with"); it != args.end() && !it->is_null()) {
        if (!it->is_string()) throw std::invalid_argument("invalid program, expected a string");
        program = it->get<std::string>();
      }
      const std::string text = url.get<std::string>();
      if (!url_in_scope(scope_, text, program.has_value()))
        return reply.reject("Not allowed to open url " + text + (program ? " with " + *program : ""));
      platform_.open_url(text, [reply](const Status& opened) {
        if (!opened) reply.reject(opened.failure().text);
        else reply.resolve(nullptr);
      });
      return;
    }
    if (command == "reveal_item_in_dir") {
      std::vector<std::string> paths;
      const Json& given = required_member(args, "paths");
      if (given.is_string()) paths.push_back(given.get<std::string>());
      else if (given.is_array()) {
        for (const Json& p : given) {
          if (!p.is_string()) throw std::invalid_argument("invalid paths, expected strings");
          paths.push_back(p.get<std::string>());
        }
      } else {
        throw std::invalid_argument("invalid paths, expected a path or a list of paths");
      }
      if (paths.empty()) return reply.reject("no path given");
      platform_.reveal_items(paths, [reply](const Status& opened) {
        if (!opened) reply.reject(opened.failure().text);
        else reply.resolve(nullptr);
      });
      return;
    }
    reply.reject("Command " + command + " not found");
  }

 private:
  const UrlScope& scope_;
  Platform& platform_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_opener_group(const UrlScope& scope, Platform& platform) {
  return std::make_shared<OpenerGroup>(scope, platform);
}

}  // namespace shell
