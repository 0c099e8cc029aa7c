#include <filesystem>

#include "arguments.hpp"
#include "builtin_groups.hpp"
#include "command_table.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

Result<std::string> string_member(const Json& args, const std::string& key) {
  Result<const Json&> value = required_member(args, key);
  if (!value) return value.failure();
  if (!value->is_string()) return invalid_argument("invalid type for " + key + ", expected a string");
  return value->get<std::string>();
}

Result<std::vector<std::string>> string_list(const Json& args, const std::string& key) {
  Result<const Json&> value = required_member(args, key);
  if (!value) return value.failure();
  const Failure invalid = invalid_argument("invalid type for " + key + ", expected a sequence of strings");
  if (!value->is_array()) return invalid;
  std::vector<std::string> out;
  for (const Json& item : *value) {
    if (!item.is_string()) return invalid;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string normalized(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "." : text;
}

// `paths` joined onto `base`, normalized.
Result<Json> joined(fs::path base, const Json& args) {
  Result<std::vector<std::string>> parts = string_list(args, "paths");
  if (!parts) return parts.failure();
  for (const std::string& part : *parts) base /= part;
  return normalized(base);
}

Result<Json> resolve_directory(Platform& platform, const Json& args) {
  Result<std::string> kind = string_member(args, "directory");
  if (!kind) return kind.failure();
  std::optional<std::string> base = platform.user_directory(*kind);
  if (!base) return not_found("unknown path: the folder \"" + *kind + "\" cannot be determined");
  fs::path path(*base);
  if (auto it = args.find("path"); it != args.end() && it->is_string()) path /= it->get<std::string>();
  return normalized(path);
}

Result<Json> dirname(Platform&, const Json& args) {
  Result<std::string> given = string_member(args, "path");
  if (!given) return given.failure();
  const fs::path path(*given);
  if (!path.has_parent_path() || path == path.root_path()) return invalid_argument("Path does not have a parent");
  return normalized(path.parent_path());
}

Result<Json> extname(Platform&, const Json& args) {
  Result<std::string> given = string_member(args, "path");
  if (!given) return given.failure();
  const fs::path extension = fs::path(*given).extension();
  if (extension.empty()) return invalid_argument("Path does not have an extension");
  return extension.string().substr(1);
}

Result<Json> basename(Platform&, const Json& args) {
  Result<std::string> given = string_member(args, "path");
  if (!given) return given.failure();
  std::string name = fs::path(*given).filename().string();
  if (name.empty()) return invalid_argument("Path does not have a basename");
  if (auto it = args.find("ext"); it != args.end() && it->is_string()) {
    const auto& ext = it->get_ref<const std::string&>();
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      name.resize(name.size() - ext.size());
  }
  return name;
}

using PathCommand = Result<Json> (*)(Platform& platform, const Json& args);

// The paths follow the system's own rules: its separator, and a drive on Windows.
const CommandTable<PathCommand> kPathCommands = {
    {"resolve_directory", &resolve_directory},
    {"resolve", [](Platform&, const Json& args) { return joined(fs::current_path(), args); }},
    {"normalize",
     [](Platform&, const Json& args) -> Result<Json> {
       Result<std::string> path = string_member(args, "path");
       if (!path) return path.failure();
       return normalized(*path);
     }},
    {"join", [](Platform&, const Json& args) { return joined(fs::path(), args); }},
    {"dirname", &dirname},
    {"extname", &extname},
    {"basename", &basename},
    {"is_absolute",
     [](Platform&, const Json& args) -> Result<Json> {
       Result<std::string> path = string_member(args, "path");
       if (!path) return path.failure();
       return fs::path(*path).is_absolute();
     }},
};

class PathGroup final : public CommandGroup {
 public:
  explicit PathGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    const PathCommand* run = kPathCommands.find(command);
    if (!run) return reply.reject(command_not_found(command));
    reply.answer((*run)(platform_, *args));
  }

 private:
  Platform& platform_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_path_group(Platform& platform) { return std::make_shared<PathGroup>(platform); }

}  // namespace shell
