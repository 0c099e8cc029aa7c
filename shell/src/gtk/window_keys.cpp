#include "window_keys.hpp"

#include "gobject_ref.hpp"

namespace shell {

WindowKeys::WindowKeys(GtkWindow* window, WebKitWebView* view)
    : window_(window), view_(view), find_bar_(view), content_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
  gtk_box_pack_start(GTK_BOX(content_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(content_), find_bar_.widget(), FALSE, FALSE, 0);
  // After the window's own handling: a key reaches this handler only when
  // neither the focused widget nor the page took it. The web view hands a
  // key to the page first and sends it on to the window when the page left
  // it alone (no preventDefault, no editing command).
  g_signal_connect_after(window_, "key-press-event", G_CALLBACK(&WindowKeys::on_key), this);
  // Before the view's own handling, which would pass them to the page.
  g_signal_connect(view_, "button-press-event", G_CALLBACK(&WindowKeys::on_button), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(&WindowKeys::on_button), this);
}

gboolean WindowKeys::on_button(GtkWidget*, GdkEventButton* event, gpointer self) {
  constexpr guint kBack = 8;
  constexpr guint kForward = 9;
  if (event->button != kBack && event->button != kForward) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) static_cast<WindowKeys*>(self)->go(event->button == kBack);
  return TRUE;
}

void WindowKeys::go(bool back) {
  if (back && webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
  if (!back && webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
}

gboolean WindowKeys::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  return static_cast<WindowKeys*>(self)->handle(*event) ? TRUE : FALSE;
}

bool WindowKeys::handle(const GdkEventKey& event) {
  const GdkModifierType modifiers = gtk_accelerator_get_default_mod_mask();
  const guint state = event.state & modifiers;
  const bool ctrl = state == GDK_CONTROL_MASK;
  const bool ctrl_shift = state == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  const guint key = gdk_keyval_to_lower(event.keyval);

  if (ctrl && key == GDK_KEY_f) {
    find_bar_.open();
    return true;
  }
  if (key == GDK_KEY_F3 && (state == 0 || state == GDK_SHIFT_MASK)) {
    if (!find_bar_.is_open()) find_bar_.open();
    if (state == GDK_SHIFT_MASK) find_bar_.find_previous();
    else find_bar_.find_next();
    return true;
  }
  if (key == GDK_KEY_Escape && state == 0 && find_bar_.is_open()) {
    find_bar_.close();
    return true;
  }
  if (ctrl && key == GDK_KEY_p) {
    print();
    return true;
  }
  if ((key == GDK_KEY_F5 && state == 0) || (ctrl && key == GDK_KEY_r)) {
    webkit_web_view_reload(view_);
    return true;
  }
  if ((key == GDK_KEY_F5 && state == GDK_CONTROL_MASK) || (ctrl_shift && key == GDK_KEY_r)) {
    webkit_web_view_reload_bypass_cache(view_);
    return true;
  }
  return false;
}

void WindowKeys::print() {
  // The system's print dialog, modal to the window; printing runs on after it closes.
  const GObjectRef<WebKitPrintOperation> operation(webkit_print_operation_new(view_));
  webkit_print_operation_run_dialog(operation.get(), window_);
}

}  // namespace shell
