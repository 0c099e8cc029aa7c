#include "run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app_context.hpp"
#include "bridge.hpp"
#include "call_key.hpp"
#include "commands/builtin_groups.hpp"
#include "commands/greet.hpp"
#include "context_thread.hpp"
#include "fatal.hpp"
#include "profile_folder.hpp"

namespace shell {
namespace {

// A plugin the builder registers: here only the link opener.
struct PluginEntry {
  std::string name;
  bool intercept_link_clicks = false;
};

// What the run routine collects before the application exists.
struct AppBuilder {
  std::string call_key;
  std::vector<PluginEntry> plugins;
  CommandHandler command_handler = [](const PageCall&, const Responder&) { return false; };
};

AppBuilder make_builder() {
  AppBuilder builder;
  try {
    builder.call_key = draw_call_key();
  } catch (const std::exception& e) {
    fatal(std::string("error while running application: ") + e.what());
  }
  return builder;
}

// The shell core's built-in groups and the plugins' groups, on the bridge.
std::shared_ptr<EventGroup> install_groups(Bridge& bridge, const AppContext& context, Platform& platform,
                                           const std::vector<PluginEntry>& plugins) {
  bool with_opener = false;
  for (const PluginEntry& plugin : plugins) with_opener = with_opener || plugin.name == "opener";
  return install_builtin_groups(bridge, context, platform, with_opener);
}

}  // namespace

void run(const RunOptions& options) {
  AppBuilder builder = make_builder();
  builder.plugins.push_back({"opener", /*intercept_link_clicks=*/true});
  builder.command_handler = [extra = options.extra_commands](const PageCall& call, const Responder& reply) {
    if (extra && extra(call, reply)) return true;
    return handle_app_command(call, reply);
  };

  const std::string key = builder.call_key;
  const AppContext context = build_context_on_thread([key] { return build_app_context(key); });

  std::unique_ptr<WebViewHost> host = make_platform_host(options.host);
  Bridge bridge(builder.call_key, context.permissions, builder.command_handler);
  std::shared_ptr<EventGroup> events;
  try {
    host->start();
    events = install_groups(bridge, context, host->platform(), builder.plugins);
  } catch (const std::exception& e) {
    fatal(std::string("error while running application: ") + e.what());
  }

  int status = 0;
  try {
    const WindowConfig& window = context.config.windows.front();
    WindowSetup setup;
    setup.window = &window;
    setup.icon = &context.window_icon;
    setup.answer_page_request = [&context, &options](std::string_view origin, const PageRequest& request) {
      if (options.extra_pages) {
        if (std::optional<PageResponse> response = options.extra_pages(request)) return *response;
      }
      return answer_page_request(origin, request, context.bundle);
    };
    setup.document_scripts = context.document_scripts;
    setup.handle_call = [&bridge](std::string_view message, const std::string& window_label, bool local_page,
                                  const Responder& reply) {
      PageCall call;
      try {
        call = parse_page_message(message);
      } catch (const std::exception&) {
        reply.reject("malformed page call");
        return;
      }
      call.window_label = window_label;
      call.webview_label = window_label;
      call.local_page = local_page;
      bridge.handle(call, reply);
    };
    setup.report_event = [&events](const std::string& event, const Json& payload) { events->emit(event, payload); };
    if (!context.config.windows.front().private_browsing) {
      if (auto folder = profile_folder_from_environment(context.config.identity.identifier))
        setup.profile_folder = *folder;
    }
    status = host->run(setup);
  } catch (const std::exception& e) {
    fatal(std::string("Failed to setup app: ") + e.what());
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace shell
