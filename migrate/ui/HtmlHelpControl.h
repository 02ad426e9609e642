#pragma once

class QString;
class QWidget;

// Opens HelpFile, a compiled HTML help file (full path, handed over unchanged), in the system's
// HTML Help viewer, owned by Owner's window (none when Owner is null): at the topic of Context,
// or at the table of contents when Context is 0. Returns whether the viewer opened; false where
// the system has no such viewer (every platform but Windows) or it could not show the file.
bool OpenHtmlHelp(QWidget* Owner, const QString& HelpFile, int Context);
