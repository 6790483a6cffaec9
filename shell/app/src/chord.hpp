#pragma once
// The system-wide chord that opens the Box: an X11 passive grab of the key on
// the root window, so it works whichever window has the focus.
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace veltrin::shell {

struct Chord {
  unsigned modifiers;  // X11 modifier mask (ControlMask | ShiftMask)
  unsigned keysym;     // X11 key symbol (XK_space)
};

// Control + Shift + Space: the page names it "Ctrl+Shift+Space" off the Mac.
Chord boxChord();

class ChordGrab {
public:
  // Called on the main thread for every press (true) and release (false).
  using Handler = std::function<void(bool pressed)>;

  // Grabs the chord; fails when another client holds it or there is no X display.
  static std::expected<std::unique_ptr<ChordGrab>, std::string> grab(Chord chord, Handler handler);
  ~ChordGrab();

  ChordGrab(const ChordGrab&) = delete;
  ChordGrab& operator=(const ChordGrab&) = delete;

  struct State;

private:
  explicit ChordGrab(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace veltrin::shell
