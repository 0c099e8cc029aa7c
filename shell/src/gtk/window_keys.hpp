// The window's own keys, as a browser offers them: Ctrl+F, F3 and Shift+F3
// find in the page; Ctrl+P prints it; F5 and Ctrl+R reload it. The page sees
// every key first: only the keys it leaves unhandled reach the window (Alt+Left
// and Alt+Right too, which the page takes for its own Back and Forward). The
// mouse's back and forward buttons (8 and 9) go back and forward in the page's
// session history; the engine would hand them to the page as presses of its
// first button.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "find_bar.hpp"

namespace shell {

class WindowKeys {
 public:
  WindowKeys(GtkWindow* window, WebKitWebView* view);
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;

  // The view with the find bar below it: what the window holds.
  GtkWidget* content() const { return content_; }

 private:
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
  void go(bool back);
  bool handle(const GdkEventKey& event);
  void print();

  GtkWindow* window_;
  WebKitWebView* view_;
  FindBar find_bar_;
  GtkWidget* content_;
};

}  // namespace shell
