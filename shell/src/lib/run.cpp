#include "run.hpp"

#include <exception>
#include <memory>
#include <string>

#include "call_key.hpp"
#include "commands/builtin_groups.hpp"
#include "commands/greet.hpp"
#include "context_thread.hpp"
#include "page_scripts.hpp"
#include "profile_folder.hpp"

namespace shell {
namespace {

// The texts of the run routine's failures, by the step that failed.
constexpr const char* kRunningFailed = "error while running application: ";
constexpr const char* kSetupFailed = "Failed to setup app: ";

// Runs a step that answers a Result; its failure, or whatever it throws
// (memory, a library's own exception), ends start-up with `prefix` and the text.
template <class Step>
auto run_step(const char* prefix, Step step) {
  try {
    auto result = step();
    if (!result) throw StartupFailure(prefix + result.failure().text);
    return result;
  } catch (const StartupFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw StartupFailure(prefix + std::string(e.what()));
  }
}

}  // namespace

AppBuilder make_app_builder() {
  AppBuilder builder;
  builder.call_key = *run_step(kRunningFailed, draw_call_key);
  builder.plugins.push_back({"opener", /*intercept_link_clicks=*/true});
  builder.command_handler = &handle_app_command;
  return builder;
}

AppContext build_context(const AppBuilder& builder, const WebViewHost& host) {
  bool intercept_link_clicks = false;
  for (const PluginEntry& plugin : builder.plugins)
    intercept_link_clicks = intercept_link_clicks || (plugin.name == "opener" && plugin.intercept_link_clicks);
  const std::string key = builder.call_key;
  const std::string post = host.bridge_post_function();
  return build_context_on_thread([key, post, intercept_link_clicks] {
    AppContext context = build_app_context();
    context.document_scripts = make_document_scripts(key, post, intercept_link_clicks);
    return context;
  });
}

// What the application owns besides its window setup.
struct Application::Parts {
  Parts(const AppBuilder& builder, const AppContext& context)
      : bridge(builder.call_key, context.permissions, builder.command_handler) {}
  Bridge bridge;
  std::shared_ptr<EventGroup> events;
};

Application::Application(const AppBuilder& builder, const AppContext& context, WebViewHost& host)
    : parts_(std::make_unique<Parts>(builder, context)), host_(host) {
  bool with_opener = false;
  for (const PluginEntry& plugin : builder.plugins) with_opener = with_opener || plugin.name == "opener";
  static_cast<void>(run_step(kRunningFailed, [&] {
    Status started = host.start();
    if (started) parts_->events = install_builtin_groups(parts_->bridge, context, host.platform(), with_opener);
    return started;
  }));

  const WindowConfig& window = context.config.windows.front();
  setup_.label = window.label;
  setup_.window = window_settings(window);
  setup_.view = web_view_settings(window);
  setup_.page = page_addresses(host.page_scheme(), context.config.page_scheme, window.page);
  setup_.icon = &context.window_icon;
  const std::string origin = setup_.page.origin;
  setup_.answer_page_request = [&context, origin](const PageRequest& request) {
    return answer_page_request(origin, request, context.bundle);
  };
  setup_.document_scripts = context.document_scripts;
  Parts* parts = parts_.get();
  Platform* platform = &host.platform();
  setup_.handle_call = [parts, platform, origin](std::string_view message, const MessageSource& source,
                                                 SendReply send) {
    deliver_page_message(
        parts->bridge, origin, message, source,
        [platform](std::function<void()> task) { platform->run_on_ui_thread(std::move(task)); }, std::move(send));
  };
  setup_.report_event = [parts](const std::string& event, const Json& payload) { parts->events->emit(event, payload); };
  if (!window.private_browsing) {
    if (auto folder = profile_folder(context.config.identity.identifier)) setup_.profile_folder = *folder;
  }
}

Application::~Application() = default;

int Application::run_event_loop() {
  return *run_step(kSetupFailed, [this] { return host_.run(setup_); });
}

int run(WebViewHost& host) {
  try {
    const AppBuilder builder = make_app_builder();
    const AppContext context = build_context(builder, host);
    Application application(builder, context, host);
    return application.run_event_loop();
  } catch (const StartupFailure& failure) {
    return report_startup_failure(failure);
  }
}

}  // namespace shell
