/*
 * Sets up a system-wide key chord on X11. `grab` turns the key symbol into a keycode and makes key
 * auto-repeat send no release before each repeated press. It then passively grabs the key on the
 * root window once per Caps/Num Lock combination, and installs a GDK event filter on the root
 * window. The filter receives a pointer to the heap `State`, matches incoming key events against
 * it, and calls the handler. The `ChordGrab` owns that `State`, so the filter stays valid until
 * the destructor removes it and releases the grabs.
 */
#include "chord.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

namespace veltrin::shell {
namespace {

// Caps Lock and Num Lock change the modifier state of a key event, so the
// chord is grabbed once for each combination of them.
constexpr std::array<unsigned, 4> lockVariants = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

// Everything the filter and the destructor need. It sits on the heap behind a `unique_ptr`, so its
// address stays fixed when ownership moves into the `ChordGrab`.
struct ChordGrab::State {
  Display* display = nullptr;
  Window root = 0;
  KeyCode keycode = 0;
  Chord chord{};
  Handler handler;
};

namespace {

// Runs for each X event GDK sees on the root window. It passes on anything that is not a press or
// release of exactly the grabbed key and modifiers.
GdkFilterReturn filterKeyEvent(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* state = static_cast<ChordGrab::State*>(data);
  auto* event = static_cast<XEvent*>(native);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  // Drops the lock bits before comparing. For example, Control+Shift+Space with Caps Lock on has
  // state `ControlMask|ShiftMask|LockMask`, which reduces to `ControlMask|ShiftMask` and matches.
  const unsigned relevant = key.state & ~(LockMask | Mod2Mask);
  if (key.keycode != state->keycode || relevant != state->chord.modifiers) return GDK_FILTER_CONTINUE;
  state->handler(event->type == KeyPress);
  // Removing the event stops GDK from delivering the consumed chord any further.
  return GDK_FILTER_REMOVE;
}

}  // namespace

Chord boxChord() {
  return Chord{ControlMask | ShiftMask, XK_space};
}

// On success the returned object holds the grab until it is destroyed. Every failure path returns
// before any filter is installed.
std::expected<std::unique_ptr<ChordGrab>, std::string> ChordGrab::grab(Chord chord, Handler handler) {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
    return std::unexpected(std::string("the chord Control+Shift+Space needs an X11 display"));

  auto state = std::make_unique<State>();
  state->display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  state->root = DefaultRootWindow(state->display);
  state->keycode = XKeysymToKeycode(state->display, chord.keysym);
  state->chord = chord;
  state->handler = std::move(handler);
  // `XKeysymToKeycode` gives 0 when no key on the current keyboard produces the symbol, and
  // nothing can be grabbed then.
  if (state->keycode == 0) return std::unexpected(std::string("the keyboard has no Space key"));

  // Auto-repeat would otherwise send a release before every repeated press.
  Bool supported = False;
  // The `supported` result is not checked, so a server without detectable auto-repeat still gets
  // the grab.
  XkbSetDetectableAutoRepeat(state->display, True, &supported);

  // Another client holding the chord makes XGrabKey fail with BadAccess,
  // which X reports asynchronously; the error trap syncs and collects it.
  gdk_x11_display_error_trap_push(gdkDisplay);
  for (unsigned lock : lockVariants)
    XGrabKey(state->display, state->keycode, chord.modifiers | lock, state->root, False, GrabModeAsync, GrabModeAsync);
  // A nonzero value means at least one of the four `XGrabKey` calls failed.
  const int error = gdk_x11_display_error_trap_pop(gdkDisplay);
  if (error != 0) {
    // Some variants may have been grabbed before another failed, so all four are released; errors
    // for ones never held are ignored.
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (unsigned lock : lockVariants) XUngrabKey(state->display, state->keycode, chord.modifiers | lock, state->root);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return std::unexpected(std::string("the chord Control+Shift+Space is already taken by another application"));
  }

  GdkWindow* root = gdk_get_default_root_window();
  // The filter is added only after the grab succeeded. It receives the raw `State` pointer, which
  // the new `ChordGrab` keeps alive.
  gdk_window_add_filter(root, filterKeyEvent, state.get());
  return std::unique_ptr<ChordGrab>(new ChordGrab(std::move(state)));
}

ChordGrab::ChordGrab(std::unique_ptr<State> state) : state_(std::move(state)) {}

ChordGrab::~ChordGrab() {
  // The filter is removed before the ungrab and before `state_` is freed, so no later event
  // reaches a dangling `State`.
  gdk_window_remove_filter(gdk_get_default_root_window(), filterKeyEvent, state_.get());
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdkDisplay);
  for (unsigned lock : lockVariants)
    XUngrabKey(state_->display, state_->keycode, state_->chord.modifiers | lock, state_->root);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

}  // namespace veltrin::shell
