#pragma once

class QApplication;

// The application's names and icon, set once before any window exists.
void SetUpApplication(QApplication& Application);
