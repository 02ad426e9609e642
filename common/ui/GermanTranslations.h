#pragma once

class QCoreApplication;

// Loads Qt's own German texts ("qtbase_de.qm") into App, so that the standard buttons, the file
// dialogs and the print dialog speak German like the rest of the programs. Looks first in the
// folder "translations" beside the program (where an installation ships them), then in Qt's
// translation folder. Returns whether a translation was loaded; without one the programs run
// with Qt's English standard texts. The translator belongs to App. Call it once, right after
// App is created. GUI thread only.
bool InstallGermanTranslations(QCoreApplication& App);
