#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The operating-system calls of the programs; nothing else calls the operating system directly.

// The delimiter of the platform's native paths, as the folder routines write and strip it.
#ifdef Q_OS_WIN
inline constexpr QChar PathDelim{u'\\'};
#else
inline constexpr QChar PathDelim{u'/'};
#endif

// Full path of the running program file, with native delimiters.
QString ProgramFilePath();
// Folder of the running program file, without trailing delimiter.
QString ProgramFolder();
// The user's documents folder (it need not exist yet), or empty when the system names none.
QString DocumentsFolder();

// Whether the platform's file names tell letter case apart (not on Windows).
Qt::CaseSensitivity FileNameCaseSensitivity();

// True while the process runs under a debugger, or the value set by SetDebugModeOverride.
bool RunsUnderDebugger();
// Lets tests switch debug mode on or off; nullopt asks the system again.
void SetDebugModeOverride(std::optional<bool> DebugMode);

// The most memory this process has held resident so far, in KiB; 0 when the system does not say.
qint64 PeakResidentKiB();

// Keeps the process from leaving a memory image when it crashes: the image would hold the
// deciphered server password. Windows writes such images only where an administrator asked for
// them for every program; there is nothing to switch off for one process.
void SwitchOffCoreDumps();
