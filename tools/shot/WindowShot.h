#pragma once

#include <QString>

class QApplication;
class QWidget;

// Lets Window be mapped and painted for a second, then saves a picture of it as it appears on
// the screen (or as it paints itself, where the screen cannot be read) to FileName as PNG.
// Returns the program's exit code: 0, or 1 with a message on standard error when the file cannot
// be written.
int SaveWindowShot(QApplication& App, QWidget& Window, const QString& FileName);
