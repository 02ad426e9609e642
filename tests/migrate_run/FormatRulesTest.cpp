// What the run does differently per destination system: identifier mapping for Access, identity
// columns for MySQL and SQL Server, the MySQL checks, every column for Firebird.

#include "RunTestSupport.h"
#include "TUniQuery.h"
#include "uIDMapper.h"

namespace {

class FormatRules : public TRunTest
{
protected:
    // Connects and lets the run treat the destination as a database of Format.
    void MigrateAs(const QString& Format, const QString& Schema = QString())
    {
        ASSERT_TRUE(Connect(FSource, FDestination));
        FRun->DstConnector().SetDBFormat(Format);
        FRun->DstConnector().SetSchema(Schema);
        FRun->RunMigration();
    }

    QStringList DestinationRows(const QString& Sql)
    {
        // Opens a fresh connection on each call, so the rows are read as the run left them.
        std::unique_ptr<TUniConnection> conn = FDestination.Open();
        return QueryRows(*conn, Sql);
    }

    TTestDatabase FSource;
    TTestDatabase FDestination;
};

TEST_F(FormatRules, AnAccessDestinationNumbersTheCataloguesAndReferencesFollowOnlyStoredRows)
{
    FSource = DatabaseWith(
        tdbSQLite, {QStringLiteral("create table K_Datenschutz (ID integer primary key, Bezeichnung varchar(20))"),
                    QStringLiteral("insert into K_Datenschutz values (10, 'Foto')"),
                    QStringLiteral("insert into K_Datenschutz values (20, 'verboten')"),
                    QStringLiteral("insert into K_Datenschutz values (30, 'Internet')"),
                    QStringLiteral("create table SchuelerDatenschutz (Schueler_ID integer, Datenschutz_ID integer)"),
                    QStringLiteral("insert into SchuelerDatenschutz values (1, 10)"),
                    QStringLiteral("insert into SchuelerDatenschutz values (2, 20)"),
                    QStringLiteral("insert into SchuelerDatenschutz values (3, 30)")});
    // Like an Access file, the destination numbers the catalogue itself (an identity column the
    // copy leaves out); one entry it refuses.
    FDestination = DatabaseWith(
        tdbSQLite, {QStringLiteral("create table K_Datenschutz (ID integer primary key autoincrement, "
                                   "Bezeichnung varchar(20) check (Bezeichnung <> 'verboten'))"),
                    QStringLiteral("create table SchuelerDatenschutz (Schueler_ID integer, Datenschutz_ID integer)")});
    KLADDE_ASSERT_DATABASE(FDestination);
    // Table list lines in the run's own format, with fields separated by ';'.
    UseTableList({QStringLiteral("K_Datenschutz;#;+;ID;#;"), QStringLiteral("SchuelerDatenschutz;S;+;Schueler_ID;#;")});
    MigrateAs(QStringLiteral("MSACCESS"));

    // The destination numbers the stored entries itself, so Foto and Internet become 1 and 2 and
    // the refused entry gets no row.
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID, Bezeichnung from K_Datenschutz order by ID")),
              QStringList({QStringLiteral("1|Foto"), QStringLiteral("2|Internet")}));
    // The refused entry has no number in the destination: its references keep the source's.
    EXPECT_EQ(DestinationRows(
                  QStringLiteral("select Schueler_ID, Datenschutz_ID from SchuelerDatenschutz order by Schueler_ID")),
              QStringList({QStringLiteral("1|1"), QStringLiteral("2|20"), QStringLiteral("3|2")}));
    // A source ID with no destination number maps to -1.
    EXPECT_EQ(IDMapper()->DstIDfromSrcID(QStringLiteral("K_Datenschutz"), 20), -1);
    EXPECT_EQ(FRun->ErrorList(),
              QStringList({QStringLiteral("K_Datenschutz: CHECK constraint failed: Bezeichnung <> 'verboten'")}));
}

TEST_F(FormatRules, ForSqlServerIdentityInsertIsSwitchedAroundTheTableAndWithoutItTheColumnIsLeftOut)
{
    FSource = DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key, Name varchar(20))"),
                                       QStringLiteral("insert into T values (5, 'a')"),
                                       QStringLiteral("insert into T values (7, 'b')")});
    FDestination =
        DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key, Name varchar(20))")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;$ID;")});
    QStringList statements;
    // Records every statement the run sends to the destination; only the two identity switches are
    // expected.
    FRun->conDst.BeforeExecSQL = [&](const QString& Sql) { statements << Sql; };
    MigrateAs(QStringLiteral("MSSQL"), QStringLiteral("dbo"));

    EXPECT_EQ(statements, QStringList({QStringLiteral("SET IDENTITY_INSERT [dbo].[T] ON"),
                                       QStringLiteral("SET IDENTITY_INSERT [dbo].[T] OFF")}));
    // SQLite does not know the statement: the switch fails and the identity column is not copied.
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID, Name from T order by ID")),
              QStringList({QStringLiteral("1|a"), QStringLiteral("2|b")}));
}

struct TIdentityCase
{
    const char* Name;
    // The fifth field of the table list line: "$ID" marks the identity column to be copied, and a
    // bare "ID" excludes it.
    const char* Exclusion;
    QStringList Expected;
};

class MySqlIdentity : public FormatRules, public ::testing::WithParamInterface<TIdentityCase>
{
};

TEST_P(MySqlIdentity, TheDollarSignCopiesTheIdentityColumnAndWithoutItTheColumnIsLeftOut)
{
    FSource = DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key, Name varchar(20))"),
                                       QStringLiteral("insert into T values (5, 'a')"),
                                       QStringLiteral("insert into T values (7, 'b')")});
    FDestination = DatabaseWith(
        tdbMariaDB, {QStringLiteral("create table T (ID int auto_increment primary key, Name varchar(20))")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;%1;").arg(QLatin1String(GetParam().Exclusion))});
    Migrate(FSource, FDestination);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID, Name from T order by ID")), GetParam().Expected);
}

// Marked keeps the source IDs 5 and 7; Unmarked lets auto_increment renumber them as 1 and 2.
INSTANTIATE_TEST_SUITE_P(Exclusions, MySqlIdentity,
                         ::testing::Values(TIdentityCase{"Marked", "$ID", {"5|a", "7|b"}},
                                           TIdentityCase{"Unmarked", "ID", {"1|a", "2|b"}}),
                         [](const ::testing::TestParamInfo<TIdentityCase>& Info) { return Info.param.Name; });

TEST_F(FormatRules, MySqlChecksAreOffWhileTablesAreCopiedAndOnAgainAtTheEnd)
{
    FSource = DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key)"),
                                       QStringLiteral("insert into T values (1)")});
    FDestination = DatabaseWith(tdbMariaDB, {QStringLiteral("create table T (ID int primary key)")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    QStringList during;
    // Samples the session's check settings while table T is being copied; exactly one sample, with
    // both checks off, is expected.
    FFront->OnProcessMessages = [&] {
        if (FFront->CurrentTable == QLatin1String("T"))
            during << QueryRows(FRun->conDst, QStringLiteral("select @@unique_checks, @@foreign_key_checks"));
    };
    Migrate(FSource, FDestination);
    EXPECT_EQ(during, QStringList({QStringLiteral("0|0")}));
    // After the run, the same connection shows both checks back on.
    EXPECT_EQ(QueryRows(FRun->conDst, QStringLiteral("select @@unique_checks, @@foreign_key_checks")),
              QStringList({QStringLiteral("1|1")}));
}

TEST_F(FormatRules, AFirebirdDestinationReceivesTheExcludedColumnsToo)
{
    const QString create =
        QStringLiteral("create table T (ID integer not null primary key, A varchar(10), B varchar(10))");
    FSource = DatabaseWith(tdbSQLite, {create, QStringLiteral("insert into T values (1, 'a', 'b')")});
    FDestination = DatabaseWith(tdbFirebird, {create});
    KLADDE_ASSERT_DATABASE(FDestination);
    // A and B are excluded, yet a Firebird destination still receives their values.
    UseTableList({QStringLiteral("T;#;+;ID;A,B;")});
    Migrate(FSource, FDestination);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID, A, B from T")), QStringList({QStringLiteral("1|a|b")}));
}

TEST_F(FormatRules, OtherDestinationsLeaveTheExcludedColumnsOut)
{
    const QString create =
        QStringLiteral("create table T (ID integer not null primary key, A varchar(10), B varchar(10))");
    FSource = DatabaseWith(tdbSQLite, {create, QStringLiteral("insert into T values (1, 'a', 'b')")});
    FDestination = DatabaseWith(tdbSQLite, {create});
    KLADDE_ASSERT_DATABASE(FDestination);
    // The expectation shows that "b" excludes column B as well, so the exclusion does not depend
    // on letter case.
    UseTableList({QStringLiteral("T;#;+;ID;A,b;")});
    Migrate(FSource, FDestination);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID, A, B from T")),
              QStringList({QStringLiteral("1|<NULL>|<NULL>")}));
}

} // namespace
