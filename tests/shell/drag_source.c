/* A drag source for the drop tests: a small window that offers one file as
 * text/uri-list when dragged. Built for the tests only, never installed.
 *
 *   drag_source URI X Y
 *
 * The window (title "drag source") is placed at X,Y; "MAPPED" is printed once
 * it is on screen, "DATA-GET" when a drop target asks for the data and
 * "DRAG-END" when the drag is over. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

static gboolean on_map(GtkWidget *widget, GdkEvent *event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  printf("MAPPED\n");
  fflush(stdout);
  return FALSE;
}

static void on_data_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *selection, guint info,
                        guint time, gpointer uri) {
  (void)widget;
  (void)context;
  (void)info;
  (void)time;
  gchar *uris[] = {uri, NULL};
  gtk_selection_data_set_uris(selection, uris);
  printf("DATA-GET\n");
  fflush(stdout);
}

static void on_drag_end(GtkWidget *widget, GdkDragContext *context, gpointer data) {
  (void)widget;
  (void)context;
  (void)data;
  printf("DRAG-END\n");
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc != 4) {
    fprintf(stderr, "usage: drag_source URI X Y\n");
    return 2;
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  gtk_window_move(GTK_WINDOW(window), atoi(argv[2]), atoi(argv[3]));
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("drag me"));

  gtk_drag_source_set(window, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(window);
  g_signal_connect(window, "drag-data-get", G_CALLBACK(on_data_get), argv[1]);
  g_signal_connect(window, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
