#include <filesystem>
#include <stdexcept>

#include "builtin_groups.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

std::string string_member(const Json& args, const std::string& key) {
  const Json& value = required_member(args, key);
  if (!value.is_string()) throw std::invalid_argument("invalid type for " + key + ", expected a string");
  return value.get<std::string>();
}

std::vector<std::string> string_list(const Json& args, const std::string& key) {
  const Json& value = required_member(args, key);
  if (!value.is_array()) throw std::invalid_argument("invalid type for " + key + ", expected a sequence of strings");
  std::vector<std::string> out;
  for (const Json& item : value) {
    if (!item.is_string()) throw std::invalid_argument("invalid type for " + key + ", expected a sequence of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string normalized(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "." : text;
}

class PathGroup final : public CommandGroup {
 public:
  explicit PathGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "resolve_directory") {
      const std::string kind = string_member(args, "directory");
      std::optional<std::string> base = platform_.user_directory(kind);
      if (!base) return reply.reject("unknown path: the folder \"" + kind + "\" cannot be determined");
      fs::path path(*base);
      if (auto it = args.find("path"); it != args.end() && it->is_string()) path /= it->get<std::string>();
      return reply.resolve(normalized(path));
    }
    if (command == "resolve") {
      fs::path path = fs::current_path();
      for (const std::string& part : string_list(args, "paths")) path /= part;
      return reply.resolve(normalized(path));
    }
    if (command == "normalize") return reply.resolve(normalized(string_member(args, "path")));
    if (command == "join") {
      fs::path path;
      for (const std::string& part : string_list(args, "paths")) path /= part;
      return reply.resolve(normalized(path));
    }
    if (command == "dirname") {
      fs::path path(string_member(args, "path"));
      if (!path.has_parent_path() || path == path.root_path()) return reply.reject("Path does not have a parent");
      return reply.resolve(normalized(path.parent_path()));
    }
    if (command == "extname") {
      fs::path ext = fs::path(string_member(args, "path")).extension();
      if (ext.empty()) return reply.reject("Path does not have an extension");
      return reply.resolve(ext.string().substr(1));
    }
    if (command == "basename") {
      std::string name = fs::path(string_member(args, "path")).filename().string();
      if (name.empty()) return reply.reject("Path does not have a basename");
      if (auto it = args.find("ext"); it != args.end() && it->is_string()) {
        const std::string ext = it->get<std::string>();
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
          name.resize(name.size() - ext.size());
      }
      return reply.resolve(name);
    }
    if (command == "is_absolute") return reply.resolve(fs::path(string_member(args, "path")).is_absolute());
    reply.reject("Command " + command + " not found");
  }

 private:
  Platform& platform_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_path_group(Platform& platform) { return std::make_shared<PathGroup>(platform); }

}  // namespace shell
