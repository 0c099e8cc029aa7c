#include "window_state.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

// The first widget named `name` under `widget`, or null.
GtkWidget* find_named(GtkWidget* widget, const char* name) {
  if (g_strcmp0(gtk_widget_get_name(widget), name) == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c && !found; c = c->next) found = find_named(GTK_WIDGET(c->data), name);
  g_list_free(children);
  return found;
}

}  // namespace

bool answer_window_state(const shell::PageCall& call, const shell::Responder& reply) {
  if (call.command != "test_window_state") return false;
  shell::Json state = {{"windows", shell::Json::array()}};
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) continue;
    const char* title = gtk_window_get_title(window);
    state["windows"].push_back(title ? title : "");
    GtkWidget* bar = find_named(GTK_WIDGET(window), "find_bar");
    if (!bar) continue;
    GtkWidget* count = find_named(bar, "find_count");
    GtkWidget* text = find_named(bar, "find_text");
    state["find_bar"] = gtk_widget_get_visible(bar) != FALSE;
    state["find_count"] = count ? gtk_label_get_text(GTK_LABEL(count)) : "";
    state["find_text"] = text ? gtk_entry_get_text(GTK_ENTRY(text)) : "";
    GtkWidget* focus = gtk_window_get_focus(window);
    state["focus"] = !focus ? "" : focus == text ? "find_text" : G_OBJECT_TYPE_NAME(focus);
    state["active"] = gtk_window_is_active(window) != FALSE;
    // The engine's zoom level, which the window holds at 1.
    GtkWidget* view = find_named(GTK_WIDGET(window), "WebKitWebView");
    if (view) state["zoom"] = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
  }
  g_list_free(windows);
  reply.resolve(state);
  return true;
}
