/* Asks a window whether its program still answers, the way a window manager
 * does: a _NET_WM_PING client message; the program sends it back to the root
 * window. Exits 0 when the answer comes within the time limit, 1 otherwise.
 * usage: ping_window WINDOW_ID [SECONDS] */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: ping_window WINDOW_ID [SECONDS]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "ping_window: cannot open display\n");
    return 2;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const double limit = argc > 2 ? atof(argv[2]) : 5.0;
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  const long stamp = (long)(now() * 1000) & 0x7fffffff;

  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)ping;
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = (long)window;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);

  const double start = now();
  while (now() - start < limit) {
    while (XPending(display)) {
      XEvent answer;
      XNextEvent(display, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          (Atom)answer.xclient.data.l[0] == ping && answer.xclient.data.l[1] == stamp &&
          (Window)answer.xclient.data.l[2] == window) {
        printf("%.1f ms\n", (now() - start) * 1000);
        XCloseDisplay(display);
        return 0;
      }
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    struct timeval wait = {0, 50000};
    select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
  }
  fprintf(stderr, "ping_window: no answer within %.1f s\n", limit);
  XCloseDisplay(display);
  return 1;
}
