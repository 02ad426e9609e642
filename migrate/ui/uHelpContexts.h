#pragma once

#include <QString>

// The help contexts of the migration program: one per topic of the help file. A control or window
// carries its topic's context (SetHelpContext of uHelp.h); 0 stands for the help's contents.
// The numbers are those of the compiled help file's context map and must not change.

inline constexpr int hcContents = 0;           // contents at the top of the help
inline constexpr int hcProgram = 10;           // what the program does
inline constexpr int hcDatabases = 20;         // tab "Datenbanken": the steps of a migration
inline constexpr int hcTransactionBuffer = 30; // "Größe des Transaktionspuffers"
inline constexpr int hcTableList = 40;         // the table list "Migration_Tabellen.txt"
inline constexpr int hcSQLFiles = 50;          // the extra script files
inline constexpr int hcOptions = 60;           // tab "Optionen": the pupil selection
inline constexpr int hcErrorList = 70;         // the window "Migrations-Fehler"
inline constexpr int hcUnattended = 80;        // the run from the command line
inline constexpr int hcSQLTest = 90;           // tab "SQL-Test"

// A topic: its context and the name of its anchor in the HTML help file.
struct THelpTopic
{
    int Context;
    const char* Anchor;
};

inline constexpr THelpTopic HelpTopics[] = {
    {hcContents, "inhalt"},          {hcProgram, "programm"},
    {hcDatabases, "migration"},      {hcTransactionBuffer, "transaktionspuffer"},
    {hcTableList, "tabellenliste"},  {hcSQLFiles, "sql-dateien"},
    {hcOptions, "optionen"},         {hcErrorList, "fehlerliste"},
    {hcUnattended, "kommandozeile"}, {hcSQLTest, "sql-test"},
};

// The anchor of Context's topic; empty for a context without topic.
inline QString HelpAnchor(int Context)
{
    for (const THelpTopic& topic : HelpTopics)
        if (topic.Context == Context)
            return QString::fromLatin1(topic.Anchor);
    return QString();
}
