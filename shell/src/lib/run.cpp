#include "run.hpp"

#include <cstdio>
#include <memory>
#include <string>

#include "call_key.hpp"
#include "commands/builtin_groups.hpp"
#include "commands/greet.hpp"
#include "context_thread.hpp"
#include "fatal.hpp"
#include "page_scripts.hpp"
#include "profile_folder.hpp"

namespace shell {

AppBuilder make_app_builder() {
  AppBuilder builder;
  try {
    builder.call_key = draw_call_key();
  } catch (const std::exception& e) {
    throw StartupFailure(std::string("error while running application: ") + e.what());
  }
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
  try {
    host.start();
    parts_->events = install_builtin_groups(parts_->bridge, context, host.platform(), with_opener);
  } catch (const std::exception& e) {
    throw StartupFailure(std::string("error while running application: ") + e.what());
  }

  const WindowConfig& window = context.config.windows.front();
  setup_.window = &window;
  setup_.icon = &context.window_icon;
  const std::string origin = host.application_origin();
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
  try {
    return host_.run(setup_);
  } catch (const std::exception& e) {
    throw StartupFailure(std::string("Failed to setup app: ") + e.what());
  }
}

int report_startup_failure(const StartupFailure& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  std::fflush(stderr);
  return kFatalExitStatus;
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
