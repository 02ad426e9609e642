#pragma once

#include "TTableStats.h"

#include <QList>
#include <QString>

class TKladdeConnector;
class TMigrationFront;
class TUniConnection;

// What the migration run changes in the two databases around the copy: the schema update of the
// destination, the repairs of known inconsistencies of a Kladde source, the zero keys set to NULL
// before two tables are copied, and the extra script files. The repairs write to the source and
// are not undone. The connections are not owned. GUI thread only.
class TSourceRepairs
{
public:
    TSourceRepairs(TMigrationFront& Front, TUniConnection& Source, TUniConnection& Destination);

    // Executes Statement on the source: the rows it changed, -1 on an error, which is swallowed
    // (shown in debug mode as the statement, ": " and the message).
    qint64 ExecSrcSQL(const QString& Statement);
    // Executes Statement on the destination; false on an error (shown alone in debug mode).
    bool ExecDstSQL(const QString& Statement);

    // Sets the foreign keys holding 0 to NULL in the source before "SchuelerLernabschnittsdaten"
    // or "SchuelerLeistungsdaten" (any letter case) is copied; any other table: nothing.
    void FixZeroKeys(const QString& Table);
    // Repairs references of a Kladde source (letter case of teacher and class references for an
    // Access source, "ASDJahrgang", dangling "Jahrgang_ID") and deletes the courses no mark uses.
    // SourceFormat is the source's format key. Errors of the course clean-up raise EUniError.
    void RepairSource(const QString& SourceFormat);
    // Executes every non-empty line of the text file FileName as one statement, on the source
    // when OnSource, else on the destination, listing each in the command memo. Raises Exception
    // when the file cannot be read.
    void RunSQLFile(const QString& FileName, bool OnSource);
    // Brings the destination's schema up to date with the scripts of the updater database at
    // UpdaterPath, through the program's data module pointed at Destination's connection.
    void UpdateSchema(const QString& UpdaterPath, const TKladdeConnector& Destination);

    // The one statement that gives each section the "ASDJahrgang" of its "Jahrgang_ID" on every
    // system but Access.
    static QString AsdJahrgangRepair();

    // What each repair of the source since ClearCounts changed, in the order they ran.
    const QList<TRepairCount>& Counts() const { return FCounts; }
    void ClearCounts() { FCounts.clear(); }

private:
    // Runs one repair of the source and keeps its count under What.
    void Repair(const QString& What, const QString& Statement);
    // The unused courses: steps through the courses and deletes those no mark refers to.
    void DeleteUnusedCourses();

    TMigrationFront& FFront;
    TUniConnection& FSource;
    TUniConnection& FDestination;
    QList<TRepairCount> FCounts;
};
