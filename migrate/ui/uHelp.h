#pragma once

class QString;
class QWidget;

// The help of the migration program. Controls and windows carry help contexts (uHelpContexts.h);
// the help shows the topic of the focused control's context. GUI thread only.

// "Kladde-Migration.chm" and "Kladde-Migration.html": the help files in the program folder.
QString CompiledHelpFileName();
QString HtmlHelpFileName();

// Gives Widget the help context Context; 0 removes it. REQUIRES: Widget is not null.
void SetHelpContext(QWidget* Widget, int Context);
// Widget's help context; 0 when none is set or Widget is null.
int HelpContext(const QWidget* Widget);

// The context the help shows for Window: that of the focused control Focused, else of its nearest
// parent up to Window that has one; Window's own when Focused is null; 0 when none has one.
int HelpContextForFocus(const QWidget* Focused, const QWidget* Window);

// Shows the help at Context's topic, at the contents for 0, from the help files of the program
// folder. On Windows the compiled help file, when present, opens in the system's HTML Help
// viewer owned by Owner's window. Everywhere else, and when it is missing, the program's own help
// window (THelpViewer) shows the HTML file at the topic's anchor, or at its top for 0 and for a
// context without topic. When that file is missing too, an error box (TDialogs) names it:
// "Die Hilfedatei "<path>" wurde nicht gefunden".
void ShowHelp(QWidget* Owner, int Context);
// The same with the help files of Folder instead of the program folder.
void ShowHelpFromFolder(QWidget* Owner, int Context, const QString& Folder);

// The help for Window's focused control (HelpContextForFocus of Window's focus widget).
void ShowContextHelp(QWidget* Window);
// Makes F1 in Window show ShowContextHelp(Window). REQUIRES: Window is not null.
void InstallHelpKey(QWidget* Window);
