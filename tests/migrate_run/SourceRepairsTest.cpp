// The changes around the copy: repairs of a Kladde source, zero keys, script files, the schema
// update of the destination; on every database system here.

#include "Platform.h"
#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "TSourceRepairs.h"
#include "TUniQuery.h"

namespace {

// Runs each repair test once per database system; SetUp builds a source of the current schema and
// fills it with crafted rows.
class SourceRepairs : public TRunTest, public ::testing::WithParamInterface<TDataTestDB>
{
protected:
    // A Kladde database of the current schema holding the rows the repairs look at.
    void SetUp() override
    {
        TRunTest::SetUp();
        FSource = EmptyDatabase(GetParam());
        // An unavailable system leaves ConfigFile empty and FConn null; each test then stops at
        // KLADDE_ASSERT_DATABASE.
        if (FSource.ConfigFile.isEmpty())
            return;
        // The schema must exist before the inserts below can find their tables.
        UpdateSchema(FSource);
        FConn = FSource.Open();
        // Sections 10 to 14 cover the year cases, courses 1 to 4 the course cases, and performance
        // rows 100 to 102 hold a real, a zero and a NULL course key.
        for (
            const char* sql : {
                "insert into EigeneSchule_Jahrgaenge (ID, ASDJahrgang) values (1, '05')",
                "insert into EigeneSchule_Jahrgaenge (ID, ASDJahrgang) values (2, '06')",
                // already right; differs; NULL (not comparable); dangling year; no year
                "insert into SchuelerLernabschnittsdaten (ID, Schueler_ID, Jahrgang_ID, ASDJahrgang, Fachklasse_ID) "
                "values (10, 1, 1, '05', 0)",
                "insert into SchuelerLernabschnittsdaten (ID, Schueler_ID, Jahrgang_ID, ASDJahrgang, Fachklasse_ID) "
                "values (11, 1, 1, '07', 3)",
                "insert into SchuelerLernabschnittsdaten (ID, Schueler_ID, Jahrgang_ID, ASDJahrgang) values (12, 1, 2, NULL)",
                "insert into SchuelerLernabschnittsdaten (ID, Schueler_ID, Jahrgang_ID, ASDJahrgang) values (13, 1, 99, '09')",
                "insert into SchuelerLernabschnittsdaten (ID, Schueler_ID, Jahrgang_ID, ASDJahrgang) values (14, 1, NULL, '08')",
                // course 1 used, 2 unused with a teacher, 3 unused, 4 used only by a teacher row
                "insert into Kurse (ID) values (1)",
                "insert into Kurse (ID) values (2)",
                "insert into Kurse (ID) values (3)",
                "insert into Kurse (ID) values (4)",
                "insert into KursLehrer (ID, Kurs_ID) values (20, 2)",
                "insert into KursLehrer (ID, Kurs_ID) values (21, 4)",
                "insert into KursLehrer (ID, Kurs_ID) values (22, 1)",
                "insert into SchuelerLeistungsdaten (ID, Abschnitt_ID, Kurs_ID) values (100, 10, 1)",
                "insert into SchuelerLeistungsdaten (ID, Abschnitt_ID, Kurs_ID) values (101, 10, 0)",
                "insert into SchuelerLeistungsdaten (ID, Abschnitt_ID, Kurs_ID) values (102, 10, NULL)",
            })
            FConn->ExecSQL(QString::fromLatin1(sql));
    }

    TTestDatabase FSource;
    std::unique_ptr<TUniConnection> FConn;
};

TEST_P(SourceRepairs, RepairSourceFixesYearsAndDeletesUnusedCoursesWithTheirTeachers)
{
    KLADDE_ASSERT_DATABASE(FSource);
    TUniConnection destination;
    // The destination is a bare, unconnected connection; these repairs only work on the source.
    TSourceRepairs repairs(*FFront, *FConn, destination);
    repairs.RepairSource(QStringLiteral("SQLITE"));

    // Section 11 changes from 07 to 05. Section 12 keeps NULL, because a comparison with NULL
    // never holds. Sections 13 and 14 end with no year ID and keep their ASDJahrgang.
    EXPECT_EQ(
        QueryRows(*FConn,
                  QStringLiteral("select ID, Jahrgang_ID, ASDJahrgang from SchuelerLernabschnittsdaten order by ID")),
        QStringList({QStringLiteral("10|1|05"), QStringLiteral("11|1|05"), QStringLiteral("12|2|<NULL>"),
                     QStringLiteral("13|<NULL>|09"), QStringLiteral("14|<NULL>|08")}));
    // The zero key still counts as a course in use until the table's own fix runs before its copy.
    EXPECT_EQ(QueryRows(*FConn, QStringLiteral("select ID from Kurse order by ID")),
              QStringList({QStringLiteral("1")}));
    // Teacher rows 20 and 21 go with courses 2 and 4. Course 4 counts as unused although a teacher
    // row names it, so teacher rows are not a use; only 22 remains, for course 1.
    EXPECT_EQ(QueryRows(*FConn, QStringLiteral("select ID from KursLehrer order by ID")),
              QStringList({QStringLiteral("22")}));
    // The two step texts are followed by an empty text that clears the activity when the repairs
    // end.
    EXPECT_EQ(FFront->Activities, QStringList({QStringLiteral("Potentielle Fehler in Quelldatenbank beheben"),
                                               QStringLiteral("Nicht verwendete Kurse suchen"), QString()}));
    // The repairs leave the progress bar at position 0.
    EXPECT_EQ(FFront->ProgressPosition(), 0);
}

TEST_P(SourceRepairs, FixZeroKeysSetsTheZeroForeignKeysOfTheTwoTablesToNull)
{
    KLADDE_ASSERT_DATABASE(FSource);
    TUniConnection destination;
    TSourceRepairs repairs(*FFront, *FConn, destination);
    // A table the fix does not handle changes nothing: the one zero course key is still there.
    repairs.FixZeroKeys(QStringLiteral("Schueler"));
    EXPECT_EQ(QueryRows(*FConn, QStringLiteral("select count(*) from SchuelerLeistungsdaten where Kurs_ID=0")),
              QStringList({QStringLiteral("1")}));
    // The names are passed in mixed case, so this checks that the table match ignores case.
    repairs.FixZeroKeys(QStringLiteral("schuelerLEISTUNGSdaten"));
    repairs.FixZeroKeys(QStringLiteral("SCHUELERLERNABSCHNITTSDATEN"));
    // The zero key of row 101 becomes NULL, while the real key of row 100 and the NULL of row 102
    // stay.
    EXPECT_EQ(QueryRows(*FConn, QStringLiteral("select ID, Kurs_ID from SchuelerLeistungsdaten order by ID")),
              QStringList({QStringLiteral("100|1"), QStringLiteral("101|<NULL>"), QStringLiteral("102|<NULL>")}));
    // The zero Fachklasse_ID of section 10 becomes NULL, while the 3 of section 11 stays.
    EXPECT_EQ(
        QueryRows(*FConn,
                  QStringLiteral(
                      "select ID, Fachklasse_ID from SchuelerLernabschnittsdaten where ID in (10, 11) order by ID")),
        QStringList({QStringLiteral("10|<NULL>"), QStringLiteral("11|3")}));
}

INSTANTIATE_TEST_SUITE_P(Systems, SourceRepairs, ::testing::ValuesIn(AllDataTestDBs),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

TEST_F(TRunTest, ScriptFilesRunLineByLineAndListEachLineWithItsPosition)
{
    const TTestDatabase source = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    std::unique_ptr<TUniConnection> src = source.Open();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    src->ExecSQL(QStringLiteral("create table T (ID integer primary key, Name varchar(20))"));
    dst->ExecSQL(QStringLiteral("create table T (ID integer primary key, Name varchar(20))"));
    // The source script holds a statement, an empty line, a line no database accepts, and a
    // statement with a trailing semicolon.
    WriteAppFile(QStringLiteral("SQL_Befehle_QuellDB.sql"),
                 {QStringLiteral("insert into T (ID, Name) values (1, 'Quelle')"), QString(),
                  QStringLiteral("this is no statement"),
                  QStringLiteral("insert into T (ID, Name) values (2, 'zwei');")});
    WriteAppFile(QStringLiteral("SQL_Befehle_ZielDB.sql"), {QStringLiteral("update T set Name = 'Ziel' where ID = 1")});
    // A table list with only T, so the run copies just that table.
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    // The test's own connections are closed before the run opens its own ones.
    src.reset();
    dst.reset();

    Migrate(source, destination);
    EXPECT_EQ(FFront->Commands, QStringList({QStringLiteral("0: insert into T (ID, Name) values (1, 'Quelle')"),
                                             QStringLiteral("2: this is no statement"),
                                             QStringLiteral("3: insert into T (ID, Name) values (2, 'zwei');"),
                                             QStringLiteral("0: update T set Name = 'Ziel' where ID = 1")}));
    EXPECT_TRUE(FFront->Activities.contains(QStringLiteral("Weitere SQL-Befehle in Quell-Datenbank ausführen")));
    EXPECT_TRUE(FFront->Activities.contains(QStringLiteral("Weitere SQL-Befehle in Ziel-Datenbank ausführen")));
    // The destination script's change outlives the run and its connection.
    FRun.reset();
    dst = destination.Open();
    // Rows 1 and 2 come from the source script and the copy. Row 1 reads Ziel, so the destination
    // script ran after the copy.
    EXPECT_EQ(QueryRows(*dst, QStringLiteral("select ID, Name from T order by ID")),
              QStringList({QStringLiteral("1|Ziel"), QStringLiteral("2|zwei")}));
}

TEST_F(TRunTest, TheAsdJahrgangRepairIsOneUpdateOfTheSectionsWithACorrelatedSubquery)
{
    // Only sections whose year row exists and whose ASDJahrgang differs from it are updated; the
    // correlated subquery then supplies that year's value.
    EXPECT_EQ(TSourceRepairs::AsdJahrgangRepair(),
              QStringLiteral("update SchuelerLernabschnittsdaten set ASDJahrgang=(select J.ASDJahrgang from "
                             "EigeneSchule_Jahrgaenge J where J.ID=SchuelerLernabschnittsdaten.Jahrgang_ID) where "
                             "exists (select J.ID from EigeneSchule_Jahrgaenge J where "
                             "J.ID=SchuelerLernabschnittsdaten.Jahrgang_ID and "
                             "J.ASDJahrgang<>SchuelerLernabschnittsdaten.ASDJahrgang)"));
}

TEST_F(TRunTest, FailingSourceStatementsAreShownOnlyInDebugMode)
{
    const TTestDatabase source = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(source);
    std::unique_ptr<TUniConnection> src = source.Open();
    TUniConnection destination;
    TSourceRepairs repairs(*FFront, *src, destination);
    // The table does not exist, so the statement fails; outside debug mode the failure shows no
    // message box.
    repairs.ExecSrcSQL(QStringLiteral("delete from Nirgends"));
    EXPECT_TRUE(FFront->Messages.isEmpty());
    // The override is reset to nullopt right after, so later tests see the normal mode again.
    SetDebugModeOverride(true);
    repairs.ExecSrcSQL(QStringLiteral("delete from Nirgends"));
    SetDebugModeOverride(std::nullopt);
    // The message is the statement, a colon and the driver's error text.
    EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("delete from Nirgends: no such table: Nirgends")}));
}

} // namespace
