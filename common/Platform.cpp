#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <psapi.h>
#include <shlobj.h>
#include <windows.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "ole32.lib")
#pragma comment(lib, "psapi.lib")
#endif
#else
#include <QStandardPaths>
#include <sys/resource.h>
#endif

namespace {

std::optional<bool> DebugModeOverride;

#ifndef Q_OS_WIN
// The value of the line "Key:  value" of /proc/self/status, without blanks; empty when there is
// none. Files in /proc report the size 0, so the file is read whole rather than line by line up
// to its "end" (which a line-wise reading would find at once).
QByteArray ProcStatusValue(const QByteArray& Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key + ':'))
            return line.mid(Key.size() + 1).trimmed();
    return QByteArray();
}

// Linux names the process that traces this one in /proc/self/status; 0 means none.
bool TracedByDebugger()
{
    return ProcStatusValue("TracerPid").toLongLong() != 0;
}
#endif

} // namespace

QString ProgramFilePath()
{
#ifdef Q_OS_WIN
    wchar_t buffer[1024];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 1024);
    if (length == 0 || length >= 1024)
        return QString();
    return QString::fromWCharArray(buffer, static_cast<int>(length));
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
#endif
}

QString ProgramFolder()
{
    const QString path = ProgramFilePath();
    return path.left(path.lastIndexOf(PathDelim));
}

QString DocumentsFolder()
{
#ifdef Q_OS_WIN
    PIDLIST_ABSOLUTE itemList = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &itemList)) || itemList == nullptr)
        return QString();
    wchar_t buffer[MAX_PATH] = {};
    const BOOL converted = SHGetPathFromIDListW(itemList, buffer);
    CoTaskMemFree(itemList);
    return converted ? QString::fromWCharArray(buffer) : QString();
#else
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#endif
}

Qt::CaseSensitivity FileNameCaseSensitivity()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool RunsUnderDebugger()
{
    if (DebugModeOverride)
        return *DebugModeOverride;
#ifdef Q_OS_WIN
    return IsDebuggerPresent() != FALSE;
#else
    return TracedByDebugger();
#endif
}

void SetDebugModeOverride(std::optional<bool> DebugMode)
{
    DebugModeOverride = DebugMode;
}

qint64 PeakResidentKiB()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0;
    return qint64(counters.PeakWorkingSetSize / 1024);
#else
    // The high-water mark of the resident set, "VmHWM:    12345 kB".
    return ProcStatusValue("VmHWM").split(' ').first().toLongLong();
#endif
}

void SwitchOffCoreDumps()
{
#ifndef Q_OS_WIN
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
}
