#include "builtin_groups.hpp"
#include "project_version.hpp"

namespace shell {
namespace {

class AppInfoGroup final : public CommandGroup {
 public:
  AppInfoGroup(PackageInfo package, Identity identity) : package_(std::move(package)), identity_(std::move(identity)) {}

  void call(const std::string& command, const PageCall&, const Responder& reply) override {
    if (command == "name") return reply.resolve(package_.name);
    if (command == "identifier") return reply.resolve(identity_.identifier);
    if (command == "version") return reply.resolve(package_.version);
    // The shell (this native host) is versioned with the application.
    if (command == "shell_version") return reply.resolve(kProjectVersion);
    if (command == "bundle_type") return reply.reject(unsupported("this build was not made as an installable package"));
    reply.reject(command_not_found(command));
  }

 private:
  PackageInfo package_;
  Identity identity_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_app_info_group(const PackageInfo& package, const Identity& identity) {
  return std::make_shared<AppInfoGroup>(package, identity);
}

}  // namespace shell
