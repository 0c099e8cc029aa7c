// GTK 3 + WebKitGTK 4.1 implementation of the web view host.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "gtk_host.hpp"

#include "bridge_channel.hpp"
#include "engine_dialog.hpp"
#include "engine_memory.hpp"
#include "gtk_platform.hpp"
#include "scheme_handler.hpp"
#include "window_keys.hpp"

#ifndef SHELL_WEBKIT_HELPERS_DIR
#error "SHELL_WEBKIT_HELPERS_DIR names the folder of the engine's helper programs"
#endif

namespace shell {
namespace {

// Whether the engine's web process can be started from `folder`.
bool engine_present(const std::string& folder) {
  const std::string program = folder + "/WebKitWebProcess";
  return g_file_test(program.c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

class GtkWebViewHost final : public WebViewHost {
 public:
  explicit GtkWebViewHost(std::string engine_folder) : engine_folder_(std::move(engine_folder)) {}

  std::string application_origin() const override { return SchemeHandler::origin(); }
  std::string bridge_post_function() const override { return webkit_bridge_post_function(); }

  void start() override {
    if (!gtk_init_check(nullptr, nullptr)) throw HostError("failed to initialise GTK: cannot open display");
  }

  int run(const WindowSetup& setup) override {
    setup_ = &setup;
    // The window is made at the loop's first event, as the event loop's ready step.
    g_idle_add_full(G_PRIORITY_HIGH, &GtkWebViewHost::on_ready, this, nullptr);
    gtk_main();
    platform_.detach();
    if (!failure_.empty()) throw HostError(failure_);
    return 0;
  }

  Platform& platform() override { return platform_; }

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

  WebKitWebContext* make_web_context() {
    WebKitMemoryPressureSettings* memory = make_web_process_memory_settings();
    WebKitWebsiteDataManager* manager = nullptr;
    if (!setup_->profile_folder.empty()) {
      // The profile: website data and cache in the application's own folder,
      // kept from run to run.
      const std::string data = setup_->profile_folder;
      const std::string cache = setup_->profile_folder + "/cache";
      g_mkdir_with_parents(data.c_str(), 0700);
      manager = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                cache.c_str(), nullptr);
    }
    // Without a data manager of our own the context makes its default one.
    WebKitWebContext* context = WEBKIT_WEB_CONTEXT(
        manager ? g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, "memory-pressure-settings",
                               memory, nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
    if (manager) g_object_unref(manager);
    webkit_memory_pressure_settings_free(memory);
    return context;
  }

  void create_window() {
    const std::string engine_folder = engine_folder_.empty() ? SHELL_WEBKIT_HELPERS_DIR : engine_folder_;
    if (!engine_present(engine_folder)) {
      show_missing_engine_dialog();
      throw HostError(kEngineMissing);
    }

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
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<GtkWebViewHost*>(self)->platform_.detach();
                       gtk_main_quit();
                     }),
                     this);

    WebKitWebContext* context = make_web_context();
    scheme_ = std::make_unique<SchemeHandler>(context, setup_->answer_page_request);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    for (const std::string& source : setup_->document_scripts) {
      WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }
    bridge_ = std::make_unique<BridgeChannel>(content, config.label, *setup_);

    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(context);
    bridge_->set_view(WEBKIT_WEB_VIEW(view));

    apply_settings(WEBKIT_WEB_VIEW(view), config);
    take_drops(window, view);

    // The view, with the find bar below it and the window's own keys.
    keys_ = std::make_unique<WindowKeys>(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
    gtk_container_add(GTK_CONTAINER(window), keys_->content());
    platform_.attach(config.label, GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), scheme_->start_address(config.page).c_str());
    if (config.visible) gtk_widget_show_all(window);
    if (config.focus) gtk_window_present(GTK_WINDOW(window));
  }

  static void apply_settings(WebKitWebView* view, const WindowConfig& config) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_javascript(settings, config.page_scripts);
    // No inspector: F12 and the context menu offer none.
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // No back or forward by swipe.
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // Painted without composited layers: the page is text in one scrolling
    // area, which gains nothing from them, while their GL context and
    // buffers hold about 130 MiB of the web process where GL is software
    // (Mesa's llvmpipe on a machine without a GPU), and their frames cost
    // the page thread time while a long day is being filled.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // No zoom: the zoom level is held at 1 whatever asks for another.
    if (!config.zoom_hotkeys) {
      g_signal_connect(view, "notify::zoom-level", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                         if (webkit_web_view_get_zoom_level(v) != 1.0) webkit_web_view_set_zoom_level(v, 1.0);
                       }),
                       nullptr);
    }
    // The engine's standard context menu, without an inspector entry.
    g_signal_connect(
        view, "context-menu",
        G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) -> gboolean {
          GList* items = webkit_context_menu_get_items(menu);
          for (GList* l = items; l; l = l->next) {
            auto* item = static_cast<WebKitContextMenuItem*>(l->data);
            if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
              webkit_context_menu_remove(menu, item);
              break;
            }
          }
          return FALSE;
        }),
        nullptr);
  }

  // Files dropped on the window go to the host, not to the engine: the page
  // neither opens nor is replaced by them; the drop becomes a shell event.
  void take_drops(GtkWidget* window, GtkWidget* view) {
    gtk_drag_dest_unset(view);
    if (!setup_->window->file_drop_handling) return;
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(window);
    g_signal_connect(window, "drag-data-received",
                     G_CALLBACK(+[](GtkWidget* widget, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint,
                                    guint, gpointer self) {
                       auto* host = static_cast<GtkWebViewHost*>(self);
                       Json paths = Json::array();
                       if (gchar** uris = gtk_selection_data_get_uris(data)) {
                         for (gchar** u = uris; *u; ++u) {
                           if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
                             paths.push_back(path);
                             g_free(path);
                           }
                         }
                         g_strfreev(uris);
                       }
                       const int scale = gtk_widget_get_scale_factor(widget);
                       if (host->setup_->report_event)
                         host->setup_->report_event(
                             "shell://drag-drop",
                             {{"paths", paths}, {"position", {{"x", x * scale}, {"y", y * scale}}}});
                     }),
                     this);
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

  std::string engine_folder_;
  const WindowSetup* setup_ = nullptr;
  GtkPlatform platform_;
  std::unique_ptr<SchemeHandler> scheme_;
  std::unique_ptr<BridgeChannel> bridge_;
  std::unique_ptr<WindowKeys> keys_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<WebViewHost> make_gtk_host(std::string engine_folder) {
  return std::make_unique<GtkWebViewHost>(std::move(engine_folder));
}

std::unique_ptr<WebViewHost> make_platform_host() { return make_gtk_host(); }

}  // namespace shell
