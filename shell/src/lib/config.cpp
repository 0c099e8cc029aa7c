#include "config.hpp"

#include "project_version.hpp"

namespace shell {

AppConfig make_app_config() {
  AppConfig config;
  config.identity = {
      "solmerand_vuvezo_history_offline",
      kProjectVersion,
      "org.solmerand.history",
      "you",
  };
  config.page_scheme = "solmerand";

  WindowConfig main;
  main.label = "main";
  main.page = "index.html";
  main.title = "Solmerand Zezuzi - History 2024";
  main.width = 1024;
  main.height = 768;
  config.windows.push_back(main);
  return config;
}

}  // namespace shell
