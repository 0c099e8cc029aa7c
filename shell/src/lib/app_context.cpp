#include "app_context.hpp"

#include "page_scripts.hpp"

namespace shell {

AppContext build_app_context(const std::string& call_key) {
  AppContext context;
  context.config = make_app_config();
  context.permissions = make_permission_set();
  context.bundle = embedded_bundle();
  context.window_icon = embedded_window_icon();
  const Identity& id = context.config.identity;
  context.package = {id.product_name, id.version, id.author,
                     "Offline reader of the Solmerand Zezuzi chat archive", id.product_name};
  context.document_scripts = make_document_scripts(call_key, /*intercept_link_clicks=*/true);
  return context;
}

}  // namespace shell
