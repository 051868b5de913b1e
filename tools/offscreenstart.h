#pragma once

// The start shared by our programs that draw the window with no one at it:
// the tests, the benchmarks and the screenshot tool.

// Before the QApplication is made: Qt's offscreen platform, unless
// QT_QPA_PLATFORM names another (so that the same program also runs on a
// real X server or Wayland).
void ChooseOffscreenUnlessNamed();

// Once it is made: the same pixels every run, with no blinking cursor and no
// animations.
void KeepPixelsStill();
