#include "find_bar.hpp"

namespace shell {
namespace {

// Beyond this many matches the engine stops counting; the bar says so.
constexpr guint kMaxMatches = 10000;
constexpr auto kFindOptions =
    static_cast<guint32>(WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND);

GtkWidget* icon_button(const char* icon, const char* tooltip, const char* name) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  gtk_widget_set_name(button, name);
  gtk_widget_set_can_focus(button, FALSE);  // the focus stays in the field
  return button;
}

}  // namespace

std::string FindBar::count_text(unsigned index, unsigned count, unsigned max_count) {
  if (count == 0) return "No matches";
  if (count > max_count) return "More than " + std::to_string(max_count) + " matches";
  return std::to_string(index) + " of " + std::to_string(count);
}

FindBar::FindBar(WebKitWebView* view) : view_(view), finder_(webkit_web_view_get_find_controller(view)) {
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_name(bar_, "find_bar");
  gtk_container_set_border_width(GTK_CONTAINER(bar_), 4);
  gtk_widget_set_no_show_all(bar_, TRUE);  // the window's show_all leaves it hidden

  entry_ = gtk_search_entry_new();
  gtk_widget_set_name(entry_, "find_text");
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Find in page");
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 28);
  GtkWidget* previous = icon_button("go-up-symbolic", "Previous match (Shift+Enter)", "find_previous");
  GtkWidget* next = icon_button("go-down-symbolic", "Next match (Enter)", "find_next");
  count_ = gtk_label_new("");
  gtk_widget_set_name(count_, "find_count");
  GtkWidget* close_button = icon_button("window-close-symbolic", "Close (Esc)", "find_close");
  gtk_button_set_relief(GTK_BUTTON(close_button), GTK_RELIEF_NONE);

  gtk_box_pack_start(GTK_BOX(bar_), entry_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), previous, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), next, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), count_, FALSE, FALSE, 6);
  gtk_box_pack_end(GTK_BOX(bar_), close_button, FALSE, FALSE, 0);
  for (GtkWidget* child : {entry_, previous, next, count_, close_button}) gtk_widget_show(child);

  g_signal_connect_swapped(previous, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->find_previous(); }), this);
  g_signal_connect_swapped(next, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->find_next(); }), this);
  g_signal_connect_swapped(close_button, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->close(); }), this);
  // The search entry reports a change after a short pause in typing.
  g_signal_connect_swapped(entry_, "search-changed", G_CALLBACK(+[](FindBar* bar) { bar->search(Step::kChanged); }),
                           this);
  // Enter and Shift+Enter step through the matches; Esc closes the bar.
  g_signal_connect(entry_, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
                     auto* bar = static_cast<FindBar*>(self);
                     switch (event->keyval) {
                       case GDK_KEY_Return:
                       case GDK_KEY_KP_Enter:
                       case GDK_KEY_ISO_Enter:
                         if (event->state & GDK_SHIFT_MASK) bar->find_previous();
                         else bar->find_next();
                         return TRUE;
                       case GDK_KEY_Escape:
                         bar->close();
                         return TRUE;
                       default:
                         return FALSE;
                     }
                   }),
                   this);

  g_signal_connect(finder_, "found-text", G_CALLBACK(&FindBar::on_found), this);
  g_signal_connect(finder_, "counted-matches", G_CALLBACK(&FindBar::on_counted), this);
  g_signal_connect(finder_, "failed-to-find-text", G_CALLBACK(&FindBar::on_failed), this);
}

bool FindBar::is_open() const { return gtk_widget_get_visible(bar_); }

void FindBar::open() {
  gtk_widget_show(bar_);
  gtk_widget_grab_focus(entry_);
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

void FindBar::close() {
  if (!is_open()) return;
  reset();
  gtk_widget_hide(bar_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::reset() {
  webkit_find_controller_search_finish(finder_);
  searched_.clear();
  index_ = count_of_matches_ = 0;
  counted_ = failed_ = false;
  // Answers still on their way belong to the finished search: they count as steps and fade.
  gtk_label_set_text(GTK_LABEL(count_), "");
}

void FindBar::find_next() { search(Step::kNext); }
void FindBar::find_previous() { search(Step::kPrevious); }

void FindBar::search(Step step) {
  const std::string text = gtk_entry_get_text(GTK_ENTRY(entry_));
  if (text.empty()) return reset();
  if (step == Step::kChanged && text == searched_) return;  // already searched for, by Enter
  if (text != searched_ || step == Step::kChanged) {
    // A new text: the engine counts every match and finds the first one.
    searched_ = text;
    index_ = count_of_matches_ = 0;
    counted_ = failed_ = false;
    ++counts_pending_;
    pending_.push_back(Step::kChanged);
    webkit_find_controller_count_matches(finder_, text.c_str(), kFindOptions, kMaxMatches);
    webkit_find_controller_search(finder_, text.c_str(), kFindOptions, kMaxMatches);
    return;
  }
  pending_.push_back(step);
  if (step == Step::kNext) webkit_find_controller_search_next(finder_);
  else webkit_find_controller_search_previous(finder_);
}

// The engine reports the total in one signal and each match found in
// another; the bar keeps the position itself: the first match after a new
// text, one on or back with each step, around at either end.
void FindBar::on_counted(WebKitFindController*, guint count, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  if (bar->counts_pending_ > 0 && --bar->counts_pending_ > 0) return;  // the count of an earlier text
  bar->count_of_matches_ = count;
  bar->counted_ = true;
  bar->show_count();
}

void FindBar::on_found(WebKitFindController*, guint, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  const Step step = bar->take_pending();
  const unsigned count = bar->counted_ ? bar->count_of_matches_ : G_MAXUINT;
  bar->failed_ = false;
  if (step == Step::kChanged || bar->index_ == 0 || count > kMaxMatches) {
    bar->index_ = 1;
  } else if (step == Step::kNext) {
    bar->index_ = bar->index_ >= count ? 1 : bar->index_ + 1;
  } else {
    bar->index_ = bar->index_ <= 1 ? count : bar->index_ - 1;
  }
  bar->show_count();
}

void FindBar::on_failed(WebKitFindController*, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  bar->take_pending();
  bar->index_ = 0;
  bar->failed_ = true;
  bar->show_count();
}

// The engine answers the searches in the order they were asked.
FindBar::Step FindBar::take_pending() {
  if (pending_.empty()) return Step::kNext;
  const Step step = pending_.front();
  pending_.pop_front();
  return step;
}

void FindBar::show_count() {
  std::string text;
  if (searched_.empty()) text = "";  // a late answer to a finished search
  else if (failed_ || (counted_ && count_of_matches_ == 0)) text = count_text(0, 0, kMaxMatches);
  else if (counted_ && index_ > 0) text = count_text(index_, count_of_matches_, kMaxMatches);
  gtk_label_set_text(GTK_LABEL(count_), text.c_str());
}

}  // namespace shell
