#pragma once

#include "RunTestSupport.h"

#include <functional>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

// What the tests of the program without a window use: the program copied into the run's folder,
// started as a process and watched while it runs, and the summary it prints.

struct TRunResult
{
    int ExitCode = -1;
    QString Out;
    QString Err;
    // The program did not end in time and was killed.
    bool Hung = false;
};

std::string S(const QString& Text);

// The rows of the summary's table, up to its totals: table name -> its six columns after the name.
QHash<QString, QStringList> SummaryRows(const QString& Out);

class THeadlessTest : public TRunTest
{
protected:
    void SetUp() override;

    // Runs the program with Arguments; OnError is called with the process and standard error so
    // far whenever standard error grows and at least every tenth of a second while the program
    // runs, so that a test can act on what it reads or sees. A program still running after
    // TimeoutSeconds is killed and the result marked Hung.
    TRunResult RunProgram(const QStringList& Arguments,
                          const std::function<void(QProcess&, const QString&)>& OnError = {}, int TimeoutSeconds = 300);

    // "--source S --destination D --headless".
    static QStringList Unattended(const TTestDatabase& Source, const TTestDatabase& Destination);

    QString FProgram;
};
