#pragma once

class QLabel;
class QCheckBox;

// Fonts differ in width: a caption laid out for one font may not fit in
// another (DejaVu Sans is about an eighth wider than Liberation Sans). These
// narrow the caption's font, keeping its size, just enough for the whole text
// to fit; a caption that fits keeps its font untouched.

// The label's text within its frame, as far as its right edge.
void FitCaption(QLabel& Caption);

// The box's indicator and text within the RightEdge (exclusive) of its parent's
// visible area.
void FitCaption(QCheckBox& Caption, int RightEdge);
