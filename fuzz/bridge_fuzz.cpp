// libFuzzer target: arbitrary bytes as one message on the bridge channel,
// from a local page or from another origin. Everything that reads a page
// call runs on it: the message reader, the key check, the command name
// split, the permission lookup and the argument reading of every command
// group, over a platform that answers from a fixed state. Every message
// must be answered exactly once with a well-formed reply, and a call that
// does not carry the key must never be carried out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/app_context.hpp"
#include "lib/bridge.hpp"
#include "lib/commands/builtin_groups.hpp"
#include "lib/commands/greet.hpp"
#include "lib/page_channel.hpp"
#include "project_version.hpp"
#include "tests/fixed_platform.hpp"

namespace {

// The key the seed corpus carries.
constexpr const char* kKey = "FuzzKeyFuzzKeyFuzzKe";
constexpr const char* kOrigin = "solmerand://localhost";

void check(bool ok) {
  if (!ok) std::abort();
}

// What stays from one input to the next: the application's context and the platform.
struct Fixture {
  shell::AppContext context = make_context();
  shell::FixedPlatform platform;

  static shell::AppContext make_context() {
    shell::AppContext context;
    context.config = shell::make_app_config();
    context.permissions = shell::make_permission_set();
    context.package = {"solmerand_vuvezo_history_offline", shell::kProjectVersion, "", "",
                       "solmerand_vuvezo_history_offline"};
    return context;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  // A bridge of its own for each input, so that listeners and resources made
  // by one input neither pile up nor change the next.
  shell::Bridge bridge(kKey, fixture.context.permissions,
                       [](const shell::PageCall& call, const shell::Responder& reply) {
                         check(call.key == kKey);  // only calls that carry the key are carried out
                         return shell::handle_app_command(call, reply);
                       });
  shell::install_builtin_groups(bridge, fixture.context, fixture.platform, /*with_opener=*/true);
  // The first byte says where the message comes from.
  static const shell::MessageSource sources[] = {
      {"main", "solmerand://localhost/"},
      {"main", "http://127.0.0.1:9/far.html"},
      {"other", "solmerand://localhost/index.html"},
  };
  const shell::MessageSource& source = sources[data[0] % 3];
  const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);

  int replies = 0;
  shell::deliver_page_message(
      bridge, kOrigin, message, source, [](std::function<void()> task) { task(); },
      [&replies](const std::string& text) {
        ++replies;
        const shell::Json reply = shell::Json::parse(text);  // well-formed JSON, or the target aborts
        check(reply.is_object() && reply.at("ok").is_boolean() && reply.contains("value"));
      });
  check(replies == 1);
  fixture.platform.scripts.clear();
  fixture.platform.opened.clear();
  fixture.platform.revealed.clear();
  fixture.platform.toggled.clear();
  return 0;
}
