// The window's find bar: a text field, previous and next buttons, the match
// count and a close button below the web view. It searches the page through
// the engine's find controller, ignoring case and wrapping around, with every
// match highlighted.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

namespace shell {

class FindBar {
 public:
  explicit FindBar(WebKitWebView* view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // The bar's widget, hidden until opened; the window packs it beside the view.
  GtkWidget* widget() const { return bar_; }

  bool is_open() const;
  // Shows the bar with the focus in its field, the field's text selected.
  void open();
  // Hides the bar, clears the highlights and gives the focus back to the page.
  void close();
  // The next or the previous match of the field's text; a new search when
  // the text has changed since the last one.
  void find_next();
  void find_previous();

  // The count as the bar shows it: "3 of 41", "No matches", or empty.
  static std::string count_text(unsigned index, unsigned count, unsigned max_count);

 private:
  // What each search asked of the engine was: a changed text, or a step.
  enum class Step { kChanged, kNext, kPrevious };

  void search(Step step);
  void reset();
  Step take_pending();
  void show_count();
  static void on_counted(WebKitFindController*, guint count, gpointer self);
  static void on_found(WebKitFindController*, guint count, gpointer self);
  static void on_failed(WebKitFindController*, gpointer self);

  WebKitWebView* view_;
  WebKitFindController* finder_;
  GtkWidget* bar_;
  GtkWidget* entry_;
  GtkWidget* count_;
  std::string searched_;         // the text of the search the controller holds
  std::deque<Step> pending_;     // searches not yet answered, oldest first
  unsigned counts_pending_ = 0;  // counts not yet answered
  unsigned index_ = 0;           // 1-based position of the current match; 0 for none
  unsigned count_of_matches_ = 0;
  bool counted_ = false;  // the engine has reported the total for this text
  bool failed_ = false;   // the last search found nothing
};

}  // namespace shell
