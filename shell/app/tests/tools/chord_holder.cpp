// A plain X client that holds Control+Shift+Space on the root window, the way
// another desktop program that claimed the chord would. It prints "holding"
// once the server has accepted every grab and then waits to be killed.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <initializer_list>
#include <unistd.h>

namespace {

bool grabFailed = false;

int recordError(Display*, XErrorEvent*) {
  grabFailed = true;
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "chord holder: no display\n");
    return 1;
  }
  XSetErrorHandler(recordError);
  const Window root = DefaultRootWindow(display);
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  for (unsigned lock : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
    XGrabKey(display, space, ControlMask | ShiftMask | lock, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  if (grabFailed) {
    std::fprintf(stderr, "chord holder: the chord is taken already\n");
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  for (;;) pause();
}
