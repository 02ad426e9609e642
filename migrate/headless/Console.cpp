#include "Console.h"

#include <atomic>
#include <csignal>
#include <cstdio>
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
void SignalHandler(int)
{
    CancelFlag = true;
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
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(ConsoleHandler, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    // The second signal finds the default action again; interrupted system calls go on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool CancelRequested()
{
    return CancelFlag;
}

void ResetCancelRequest()
{
    CancelFlag = false;
}
