#pragma once

#include <QString>
#include <QStringList>

// The command line of the migration program:
//   kladdemig [-ek632] [--source A.kdbcfg --destination B.kdbcfg [--headless]] [--help]
// "-ek632" counts only as the first argument. Both configuration files make the run unattended;
// --headless runs it without a window. "--name=value" is accepted as well as "--name value".
struct TCommandLine
{
    QString FirstArgument;
    QString SourceFile;
    QString DestinationFile;
    bool Headless = false;
    // Writes every row on its own as the reference for the batched writes; not in the usage.
    bool RowByRow = false;
    bool Help = false;
    // Why the arguments cannot be used; empty when they can.
    QString Error;

    // Arguments without the program name.
    static TCommandLine Parse(const QStringList& Arguments);
    // Both configuration files given.
    bool Unattended() const { return !SourceFile.isEmpty() && !DestinationFile.isEmpty(); }
    // Why the given configuration files cannot be used (missing, unreadable); empty when they can.
    QString FileProblem() const;
    // The usage text, in German.
    static QString Usage();
};
