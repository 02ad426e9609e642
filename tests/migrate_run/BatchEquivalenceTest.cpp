// Batched writes against the row-by-row reference: the same source with refused rows (duplicate
// keys, values too long, NOT NULL, letters the destination's character set lacks, failures first
// and last in a batch, a table whose every row fails, a transaction the database rolls back, a
// table that keeps no transactions, rows listed with their pupil) leaves the same destination,
// error list, statistics, identifier map and exit code both ways, on each system.

#include "Exception.h"
#include "RunTestSupport.h"
#include "TRunSummary.h"
#include "uIDMapper.h"
#include "uTableList.h"

#include <QRegularExpression>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The marks of five pupils. With a transaction buffer of 9 a batch holds at most 10 rows: the
// refused rows fall first, last, alone and in runs within batches.
QStringList SourceStatements()
{
    QStringList statements = {
        QStringLiteral("create table Schueler (ID integer primary key, Name varchar(30), Vorname varchar(30), "
                       "Klasse varchar(10))"),
        QStringLiteral("create table Noten (ID integer, Schueler_ID integer, Fach varchar(10), Note varchar(10), "
                       "Bem varchar(40), Punkte integer, Stufe integer)"),
        QStringLiteral("create table Alle (ID integer, Wert varchar(10))"),
        QStringLiteral("create table Archiv (ID integer, Wert varchar(10))"),
    };
    for (int id = 1; id <= 5; ++id)
        statements << QStringLiteral("insert into Schueler values (%1, 'Name%1', 'Vorname%1', '5%2')")
                          .arg(id)
                          .arg(QChar(u'a' + id));
    for (int id = 1; id <= 45; ++id) {
        QString fach = QStringLiteral("'F%1'").arg(id);
        QString note = QStringLiteral("'%1'").arg(id % 6 + 1);
        QString bem = QStringLiteral("'gut'");
        int key = id;
        if (id == 1)
            fach = QStringLiteral("NULL"); // NOT NULL, the first row of all
        if (id == 10 || id == 11 || (id >= 30 && id <= 33))
            fach = QStringLiteral("'F%1'").arg(id - 5); // the pupil has that subject already
        if (id == 20)
            note = QStringLiteral("'sehr gut'"); // too long
        if (id == 25)
            bem = QStringLiteral("'Müller'"); // not in ASCII
        if (id % 7 == 0)
            bem = QStringLiteral("NULL"); // left to the default
        if (id % 4 == 0 && id != 20)
            note = QStringLiteral("'  '"); // blank: left to the default
        if (id == 45)
            key = 5; // a key that is there: the last row of all
        // Numbers left out now and then: Firebird's rows then name different columns.
        const QString punkte = id % 3 == 0 ? QStringLiteral("NULL") : QString::number(id);
        const QString stufe = id % 5 == 0 ? QStringLiteral("NULL") : QString::number(id % 10);
        statements << QStringLiteral("insert into Noten values (%1, %2, %3, %4, %5, %6, %7)")
                          .arg(key)
                          .arg(id % 5 + 1)
                          .arg(fach, note, bem, punkte, stufe);
    }
    for (int id = 1; id <= 12; ++id) {
        statements << QStringLiteral("insert into Alle values (%1, 'W%1')").arg(id);
        statements << QStringLiteral("insert into Archiv values (%1, 'W%2')").arg(id % 3 == 0 ? id - 1 : id).arg(id);
    }
    return statements;
}

// The destination tables: Alle refuses every row (a required column the source lacks); Noten
// knows each pupil's subject once and has defaults for the blank values. SQLite rolls back the
// whole transaction at that conflict, checks the length and has a default that is no constant;
// MariaDB keeps Archiv without transactions; Firebird's database knows ASCII only and gives a
// left-out number a default in one column, NULL in the other.
QStringList DestinationStatements(TDataTestDB Kind)
{
    switch (Kind) {
    case tdbSQLite:
        return {QStringLiteral("create table Noten (ID integer primary key, Schueler_ID integer, Fach varchar(10) not "
                               "null, Note varchar(2) default '-' check (length(Note) <= 2), Bem varchar(40) default "
                               "(lower('OHNE')), unique (Schueler_ID, Fach) on conflict rollback)"),
                QStringLiteral("create table Alle (ID integer primary key, Wert varchar(10), Pflicht varchar(10) not "
                               "null)"),
                QStringLiteral("create table Archiv (ID integer primary key, Wert varchar(10))")};
    case tdbMariaDB:
        return {QStringLiteral("create table Noten (ID int primary key, Schueler_ID int, Fach varchar(10) not null, "
                               "Note varchar(2) default '-', Bem varchar(40) default 'ohne', unique key UQ_Noten "
                               "(Schueler_ID, Fach)) engine=InnoDB"),
                QStringLiteral("create table Alle (ID int primary key, Wert varchar(10), Pflicht varchar(10) not "
                               "null) engine=InnoDB"),
                QStringLiteral("create table Archiv (ID int primary key, Wert varchar(10)) engine=MyISAM")};
    case tdbFirebird:
        return {QStringLiteral("create table Noten (ID integer not null primary key, Schueler_ID integer, Fach "
                               "varchar(10) not null, Note varchar(2), Bem varchar(40), Punkte integer default 7, "
                               "Stufe integer, constraint UQ_Noten unique (Schueler_ID, Fach))"),
                QStringLiteral("create table Alle (ID integer not null primary key, Wert varchar(10), Pflicht "
                               "varchar(10) not null)"),
                QStringLiteral("create table Archiv (ID integer not null primary key, Wert varchar(10))")};
    }
    return {};
}

// Everything a run leaves behind that the two ways of writing must agree on.
struct TRunResult
{
    QStringList Errors;
    QStringList Stats;
    QStringList IdentifierMap;
    int ExitCode = -1;
    QStringList Rows;
    // The rows of Noten committed, as another connection sees them while the rows are written.
    QStringList Committed;
};

void ExpectSameResult(const TRunResult& Actual, const TRunResult& Expected)
{
    EXPECT_EQ(Actual.Errors, Expected.Errors);
    EXPECT_EQ(Actual.Stats, Expected.Stats);
    EXPECT_EQ(Actual.IdentifierMap, Expected.IdentifierMap);
    EXPECT_EQ(Actual.ExitCode, Expected.ExitCode);
    EXPECT_EQ(Actual.Rows, Expected.Rows);
}

class BatchEquivalence : public TRunTest, public ::testing::WithParamInterface<TDataTestDB>
{
protected:
    TTestDatabase Destination()
    {
        TTestDatabase db =
            GetParam() == tdbFirebird ? FirebirdDatabase(QStringLiteral("ASCII")) : EmptyDatabase(GetParam());
        if (db.ConfigFile.isEmpty())
            return db;
        std::unique_ptr<TUniConnection> conn = db.Open();
        for (const QString& statement : DestinationStatements(GetParam()))
            conn->ExecSQL(statement);
        return db;
    }

    TRunResult Run(const TTestDatabase& Source, const TTestDatabase& Destination, bool Batched)
    {
        IDMapper()->Clear();
        FFront = std::make_unique<TRecordingFront>();
        FFront->BufferSize = 9;
        FRun = std::make_unique<TMigrationRun>(*FFront);
        FRun->SetAppFolder(FAppFolder);
        FRun->LoadTableList();
        FRun->SetBatchWrites(Batched);
        TRunResult result;
        std::unique_ptr<TUniConnection> reader = Destination.Open();
        FFront->OnProcessMessages = [&] {
            if (FFront->CurrentTable != QLatin1String("Noten"))
                return;
            const QString count = QueryRows(*reader, QStringLiteral("select count(*) from Noten")).value(0);
            if (result.Committed.isEmpty() || result.Committed.last() != count)
                result.Committed << count;
        };
        Migrate(Source, Destination);
        result.Errors = FRun->ErrorList();
        for (const TTableStats& t : FRun->Stats().Tables)
            result.Stats << QStringLiteral("%1: read %2, written %3, listed %4, unlisted %5")
                                .arg(t.TableName)
                                .arg(t.Read)
                                .arg(t.Written)
                                .arg(t.FailedListed)
                                .arg(t.FailedUnlisted);
        result.IdentifierMap = IDMapper()->Entries();
        result.ExitCode = RunExitCode(FRun->Stats());
        std::unique_ptr<TUniConnection> conn = Destination.Open();
        for (const QString& line : FRun->TblList()) {
            if (!IsTableLine(line))
                continue;
            const QString table = TTableLine::Parse(line).TableName;
            QStringList rows;
            try {
                rows = QueryRows(*conn, QStringLiteral("select * from ") + table);
            } catch (const Exception& E) {
                rows = {E.Message()};
            }
            rows.sort();
            result.Rows << table << rows;
        }
        return result;
    }
};

TEST_P(BatchEquivalence, BatchedAndRowByRowLeaveTheSameDestinationErrorListAndExitCode)
{
    const TTestDatabase source = DatabaseWith(tdbSQLite, SourceStatements());
    const TTestDatabase batched = Destination();
    KLADDE_ASSERT_DATABASE(batched);
    const TTestDatabase rowByRow = Destination();
    KLADDE_ASSERT_DATABASE(rowByRow);
    UseTableList(
        {QStringLiteral("Noten;#;+;ID;#;"), QStringLiteral("Alle;#;-;ID;#;"), QStringLiteral("Archiv;#;+;ID;#;")});

    const TRunResult expected = Run(source, rowByRow, false);
    const TRunResult actual = Run(source, batched, true);

    ExpectSameResult(actual, expected);
    // Batches commit where row by row commits (seen a batch later, as the next one is read).
    for (const QString& count : actual.Committed)
        EXPECT_TRUE(expected.Committed.contains(count))
            << S(count) << " not among " << S(expected.Committed.join(u' '));
    // The reference itself: rows were refused, every row of Alle among them.
    EXPECT_EQ(expected.ExitCode, 1);
    EXPECT_TRUE(expected.Stats.contains(QStringLiteral("Alle: read 12, written 0, listed 0, unlisted 12")))
        << S(expected.Stats.join(u'\n'));
    EXPECT_GE(expected.Errors.size(), 7) << S(expected.Errors.join(u'\n'));
}

// A sample school into the Kladde schema, where each refused row is listed with its pupil: a
// pupil may have one section only and a section one mark, a guardian's name is short (MariaDB);
// Firebird's database knows ASCII only.
TEST_P(BatchEquivalence, RefusedRowsOfASchoolAreListedWithTheSamePupilsBothWays)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 10);
    KLADDE_ASSERT_DATABASE(source);
    auto destination = [&] {
        TTestDatabase db =
            GetParam() == tdbFirebird ? FirebirdDatabase(QStringLiteral("ASCII")) : EmptyDatabase(GetParam());
        if (db.ConfigFile.isEmpty())
            return db;
        UpdateSchema(db);
        std::unique_ptr<TUniConnection> conn = db.Open();
        conn->ExecSQL(QStringLiteral("create unique index IX_Einmal on SchuelerLernabschnittsdaten (Schueler_ID)"));
        conn->ExecSQL(QStringLiteral("create unique index IX_EineNote on SchuelerLeistungsdaten (Abschnitt_ID)"));
        if (GetParam() == tdbMariaDB)
            conn->ExecSQL(QStringLiteral("alter table SchuelerErzieher modify Name varchar(6)"));
        return db;
    };
    const TTestDatabase batched = destination();
    KLADDE_ASSERT_DATABASE(batched);
    const TTestDatabase rowByRow = destination();
    KLADDE_ASSERT_DATABASE(rowByRow);

    const TRunResult expected = Run(source, rowByRow, false);
    const TRunResult actual = Run(source, batched, true);

    ExpectSameResult(actual, expected);
    // Rows are listed with their pupil, and marks with the pupil's year and section.
    EXPECT_FALSE(expected.Errors.filter(QRegularExpression(QStringLiteral("^Name: .*, Klasse: [^,]*$"))).isEmpty());
    EXPECT_FALSE(expected.Errors.filter(QRegularExpression(QStringLiteral("^Name: .*, Jahr: \\d+, Abschnitt: \\d+$")))
                     .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Systems, BatchEquivalence, ::testing::ValuesIn(AllDataTestDBs),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

} // namespace
