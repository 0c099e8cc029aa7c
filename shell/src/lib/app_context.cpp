#include "app_context.hpp"

namespace shell {

AppContext build_app_context() {
  AppContext context;
  context.config = make_app_config();
  context.permissions = make_permission_set();
  context.bundle = embedded_bundle();
  context.window_icon = embedded_window_icon();
  const Identity& id = context.config.identity;
  context.package = {id.product_name, id.version, id.author, "Offline reader of the Solmerand Zezuzi chat archive",
                     id.product_name};
  return context;
}

}  // namespace shell
