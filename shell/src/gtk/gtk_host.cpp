// GTK 3 + WebKitGTK 4.1 implementation of the web view host.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "../lib/host.hpp"
#include "scheme_handler.hpp"

namespace shell {
namespace {

class GtkWebViewHost final : public WebViewHost {
 public:
  void start() override {
    if (!gtk_init_check(nullptr, nullptr)) throw HostError("failed to initialise GTK: cannot open display");
  }

  int run(const WindowSetup& setup) override {
    setup_ = &setup;
    // The window is made at the loop's first event, as the event loop's ready step.
    g_idle_add_full(G_PRIORITY_HIGH, &GtkWebViewHost::on_ready, this, nullptr);
    gtk_main();
    if (!failure_.empty()) throw HostError(failure_);
    return 0;
  }

 private:
  static gboolean on_ready(gpointer self) {
    auto* host = static_cast<GtkWebViewHost*>(self);
    try {
      host->create_window();
    } catch (const std::exception& e) {
      host->failure_ = e.what();
      gtk_main_quit();
    }
    return G_SOURCE_REMOVE;
  }

  void create_window() {
    const WindowConfig& config = *setup_->window;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
    gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window), config.decorations);
    gtk_window_set_keep_above(GTK_WINDOW(window), config.always_on_top);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), config.skip_taskbar);
    if (config.centered) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    set_icon(GTK_WINDOW(window));
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);

    WebKitWebContext* context = webkit_web_context_new();
    scheme_ = std::make_unique<SchemeHandler>(context, setup_->answer_page_request);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    for (const std::string& source : setup_->document_scripts) {
      WebKitUserScript* script =
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(context);

    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_enable_javascript(settings, config.page_scripts);
    webkit_settings_set_enable_developer_extras(settings, FALSE);

    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), scheme_->start_address(config.page).c_str());
    if (config.visible) gtk_widget_show_all(window);
    if (config.focus) gtk_window_present(GTK_WINDOW(window));
  }

  void set_icon(GtkWindow* window) {
    const RgbaImage& icon = *setup_->icon;
    if (icon.rgba.empty()) return;
    auto* copy = static_cast<guchar*>(g_memdup2(icon.rgba.data(), icon.rgba.size()));
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        copy, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4,
        [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }

  const WindowSetup* setup_ = nullptr;
  std::unique_ptr<SchemeHandler> scheme_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<WebViewHost> make_platform_host() { return std::make_unique<GtkWebViewHost>(); }

}  // namespace shell
