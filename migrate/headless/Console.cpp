#include "Console.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Written by the signal handler: a lock-free flag is all a handler may touch.
std::atomic<bool> CancelFlag{false};

#ifdef Q_OS_WIN
BOOL WINAPI ConsoleHandler(DWORD)
{
    // The first event is taken; later ones go on to the default handler, which ends the program.
    return CancelFlag.exchange(true) ? FALSE : TRUE;
}
#else
void SignalHandler(int Signal)
{
    // The second signal ends the program as if no handler were there. This handler does it
    // itself rather than through SA_RESETHAND, since it may be reached through the handler a
    // client library put in its place, which stays.
    if (CancelFlag.exchange(true)) {
        std::signal(Signal, SIG_DFL);
        std::raise(Signal);
    }
}

void InstallSignalHandler()
{
    struct sigaction action = {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
#endif

void Write(FILE* Stream, const QString& Text)
{
    const QByteArray bytes = Text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), Stream);
    std::fflush(Stream);
}

} // namespace

bool StdErrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

bool StdInIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

void WriteStdErr(const QString& Text)
{
    Write(stderr, Text);
}

void WriteStdOut(const QString& Text)
{
    Write(stdout, Text);
}

std::optional<QString> ReadStdInLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

void InstallCancelHandler()
{
    CancelFlag = false;
    ReinstallCancelHandler();
}

void ReinstallCancelHandler()
{
#ifdef Q_OS_WIN
    // Registered once: a second registration would call the handler twice per event.
    static const bool Registered = SetConsoleCtrlHandler(ConsoleHandler, TRUE) != 0;
    Q_UNUSED(Registered);
#else
    InstallSignalHandler();
#endif
}

void EndProgramNow(int ExitCode)
{
    std::fflush(nullptr);
    std::_Exit(ExitCode);
}

bool CancelRequested()
{
    return CancelFlag;
}

void ResetCancelRequest()
{
    CancelFlag = false;
}
