#pragma once

#include <QFont>

// The window is designed around "MS Sans Serif" at 8 points. Where that family
// is missing, or lacks one of the Hungarian accented letters (a Latin-1
// bitmap font, say), the window is drawn in the first installed sans serif of
// the same build that has them all: looked up once, then asked for by name,
// which spares Qt the search through fallback fonts that a missing family
// costs, and keeps every letter of a word in one font.
QFont WindowFont(QFont Requested);

// The designed font itself, as WindowFont draws it on this machine.
QFont DesignedWindowFont();
