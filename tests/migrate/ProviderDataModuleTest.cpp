/*
 * Tests TdmProvider's behaviour: how its connections are set up at construction, how failures are
 * recorded in LastSQLError, how transactions behave under the two commit types, how SQL is
 * rewritten for each provider type, and how its operations run against SQLite, MariaDB and
 * Firebird. TFixedNow pins the clock so each recorded entry has a known timestamp. Entries splits
 * the recorded text into its CRLF-separated entries. ProviderModule points conKladde at a SQLite
 * file in a fresh temporary directory. ProviderModuleOnDatabase runs the same checks once for each
 * TTarget, and its test names come from TTarget::Name.
 */
#include "DateTimeText.h"
#include "dmodProviders.h"
#include "EUniError.h"
#include "Platform.h"
#include "TestServers.h"
#include "TNoticeRecorder.h"
#include "TUniQuery.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts to std::string so gtest prints failing values as readable text instead of as QString
// objects.
std::string S(const QString& Text)
{
    return Text.toStdString();
}

// Separator between LastSQLError entries; Entries splits on exactly this sequence.
const QString CrLf = QStringLiteral("\r\n");

// A module whose fixed choices a test may change.
class TTestProvider : public TdmProvider
{
public:
    // Writes the base class's fields directly, so a test picks the commit type or turns on shown
    // errors before its first call.
    void SetCommitType(TCommitType Value) { FCommitType = Value; }
    // When set, every recorded failure also shows the whole LastSQLError text as a notice, as
    // ShowErrorMessagesShowsTheWholeTextAfterEachFailure checks.
    void SetShowErrorMessages(bool Value) { FShowErrorMessages = Value; }
};

// Fixes the clock that dates the recorded errors while it lives.
class TFixedNow
{
public:
    // The override starts at construction, so only failures after this line get the fixed
    // timestamp.
    explicit TFixedNow(const QDateTime& Value) { Set(Value); }
    // Passing std::nullopt hands the clock back, so later tests see the real time again.
    ~TFixedNow() { SetNowOverride(std::nullopt); }
    // Lets a test move the clock between two failures;
    // FailuresAccumulateWithDateAndTimeUntilCleared uses it to give each entry its own time.
    void Set(const QDateTime& Value) { SetNowOverride(Value); }
};

// ForceCreateDatabase lets a file that does not exist yet in the temporary directory be opened and
// created, and the login prompt is turned off so connecting never asks for credentials.
void UseSqlite(TUniConnection& Conn, const QString& Path)
{
    Conn.SetProviderName(QStringLiteral("SQLite"));
    Conn.SetDatabase(Path);
    Conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
    Conn.SetLoginPrompt(false);
}

// Table is appended to the SQL unquoted, so it must be a plain table name. The count is read as a
// 64-bit value through the alias N.
qint64 Count(TUniConnection& Conn, const QString& Table)
{
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select count(*) as N from ") + Table);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsLargeInt();
}

// The entries of a LastSQLError text.
QStringList Entries(const QString& Text)
{
    // QString::split of an empty string returns one empty element, so the empty case is handled
    // first: a size of 0 then means nothing was recorded.
    return Text.isEmpty() ? QStringList() : Text.split(CrLf);
}

// A module whose conKladde is a SQLite file holding the table T (ID, Name).
class ProviderModule : public ::testing::Test
{
protected:
    // Each test gets a new temporary directory, so T always starts empty. The connector type is
    // set to SQLite so AbfrageAnProviderAnpassen and the other dialect choices match the file.
    void SetUp() override
    {
        UseSqlite(Dm.conKladde, File(QStringLiteral("kladde.db3")));
        Dm.KladdeConnector()->SetDBProviderType(dbpSQLite);
        Dm.conKladde.ExecSQL(QStringLiteral("create table T (ID integer not null primary key, Name varchar(20))"));
    }
    // Paths inside FDir are deleted together with the directory when the fixture ends.
    QString File(const QString& Name) const { return FDir.filePath(Name); }
    // A second connection to the file of conKladde.
    void OpenSecond(TUniConnection& Conn) const { UseSqlite(Conn, File(QStringLiteral("kladde.db3"))); }

    // Members are destroyed in reverse order, so Dm and its connections go away before FDir
    // removes the database file.
    QTemporaryDir FDir;
    TTestProvider Dm;
};

// The three connector connections start blank and disconnected, while the other connections and
// the query keep the fixed settings checked below.
TEST(ProviderModuleCreation, ConnectorConnectionsAreClearedTheOthersKeepTheirSettings)
{
    TdmProvider dm;
    for (TUniConnection* conn : {&dm.conKladde, &dm.conStatkue, &dm.conSchulver}) {
        EXPECT_TRUE(conn->ProviderName().isEmpty());
        EXPECT_TRUE(conn->Database().isEmpty());
        EXPECT_TRUE(conn->Server().isEmpty());
        EXPECT_FALSE(conn->Connected());
    }
    EXPECT_EQ(dm.KladdeConnector()->Connection(), &dm.conKladde);
    EXPECT_EQ(dm.StatkueConnector()->Connection(), &dm.conStatkue);
    EXPECT_EQ(dm.SchulVerConnector()->Connection(), &dm.conSchulver);
    // CurrentConnection starts at conKladde, even before any connector is configured.
    EXPECT_EQ(dm.CurrentConnection(), &dm.conKladde);
    EXPECT_EQ(dm.conStatkue.SpecificOptions().Values(QStringLiteral("Access.DriverVersion")), QStringLiteral("dvMdb"));

    EXPECT_EQ(dm.conKladdeIntern.ProviderName(), QStringLiteral("Access"));
    EXPECT_EQ(dm.conKladdeIntern.Database(), QStringLiteral("Keytabs\\kladdeintern.mdb"));
    EXPECT_EQ(dm.conSDB.Database(), QStringLiteral("Keytabs\\asdtabs.mdb"));
    EXPECT_EQ(dm.conSDB.Username(), QStringLiteral("Administrator"));
    EXPECT_EQ(dm.UniQuery1.Connection(), &dm.conKladde);
    EXPECT_EQ(dm.UniQuery1.FetchRows(), 65000);
    EXPECT_EQ(dm.UniConnection1.SpecificOptions().Values(QStringLiteral("SQLite.ConnectMode")),
              QStringLiteral("cmReadOnly"));
    // A new module starts with no recorded error.
    EXPECT_TRUE(dm.LastSQLError().isEmpty());
}

// conKladde has no provider until its connector is configured.
TEST(ProviderModuleErrors, FreshModuleCannotOpenAQueryAndSaysWhy)
{
    // Each entry has the form timestamp, " Error in ", the failing method, the exception class,
    // then the database layer's message; fixing the clock makes the whole entry comparable.
    const QDateTime now(QDate(2024, 3, 5), QTime(13, 5, 9));
    TFixedNow clock(now);
    TdmProvider dm;
    // The query returned by GetQuery is bound to conKladde, which has no provider yet, so opening
    // it fails.
    std::unique_ptr<TUniQuery> q = dm.GetQuery();
    // SafeSQL_Open catches the failure, records it and returns false; it does not throw.
    EXPECT_FALSE(dm.SafeSQL_Open(*q, QStringLiteral("select * from Kladde_Verwaltung")));
    EXPECT_EQ(S(dm.LastSQLError()), S(DateTimeToStr(now)
                                      + QStringLiteral(" Error in SafeSQL_Open EUniError "
                                                       "No database provider is set for the connection")))
        << "the layer's message is part of the entry";
    // The field lookups of a caller fail afterwards; the updater relies on that.
    EXPECT_EQ(q->FindField(QStringLiteral("Version3")), nullptr);
}

TEST(ProviderModuleErrors, FailuresAccumulateWithDateAndTimeUntilCleared)
{
    const QDateTime first(QDate(2024, 3, 5), QTime(13, 5, 9));
    const QDateTime second(QDate(2024, 3, 6), QTime(0, 0)); // exactly midnight: the date alone
    TFixedNow clock(first);
    TdmProvider dm;
    std::unique_ptr<TUniQuery> q = dm.GetQuery();
    // The first failure is stamped with the first time.
    EXPECT_FALSE(dm.SafeSQL_Open(*q, QStringLiteral("select 1")));
    // Moving the clock between the two failures shows that each entry takes the time at which it
    // is recorded.
    clock.Set(second);
    // StartTransaction must reach conKladde under the default commit type, so it also fails and
    // appends a second entry.
    EXPECT_FALSE(dm.StartTransaction(true));

    const QStringList entries = Entries(dm.LastSQLError());
    // Entries are appended oldest first and are never overwritten.
    ASSERT_EQ(entries.size(), 2) << S(dm.LastSQLError());
    EXPECT_TRUE(entries[0].startsWith(DateTimeToStr(first) + QStringLiteral(" Error in SafeSQL_Open EUniError ")))
        << S(entries[0]);
    EXPECT_TRUE(entries[1].startsWith(DateTimeToStr(second)
                                      + QStringLiteral(" Error in TdmProvider.StartTransaction EUniError ")))
        << S(entries[1]);

    // After ClearSQLErrors the next failure starts a new list of one entry instead of a third
    // entry.
    dm.ClearSQLErrors();
    EXPECT_TRUE(dm.LastSQLError().isEmpty());
    // Without SQL text, SafeSQL_Open reruns the query's current text, here "select 1", which fails
    // the same way.
    EXPECT_FALSE(dm.SafeSQL_Open(*q));
    EXPECT_EQ(Entries(dm.LastSQLError()).size(), 1) << S(dm.LastSQLError());
}

TEST(ProviderModuleErrors, ShowErrorMessagesShowsTheWholeTextAfterEachFailure)
{
    // The recorder collects every notice shown while it exists, including notices from both
    // modules below.
    TNoticeRecorder notices;
    {
        // The inner scope destroys the quiet module before the check, so a notice it might show on
        // destruction would also be counted.
        TdmProvider quiet;
        EXPECT_FALSE(quiet.SafeSQL_Open(*quiet.GetQuery(), QStringLiteral("select 1")));
    }
    EXPECT_TRUE(notices.Texts.isEmpty());

    TTestProvider dm;
    // With shown errors on, each failure shows the whole accumulated text: after two failures the
    // second notice holds both entries.
    dm.SetShowErrorMessages(true);
    std::unique_ptr<TUniQuery> q = dm.GetQuery();
    dm.SafeSQL_Open(*q, QStringLiteral("select 1"));
    dm.SafeSQL_Open(*q, QStringLiteral("select 2"));
    ASSERT_EQ(notices.Texts.size(), 2);
    EXPECT_EQ(Entries(notices.Texts[0]).size(), 1);
    EXPECT_EQ(notices.Texts[1], dm.LastSQLError());
    EXPECT_EQ(Entries(notices.Texts[1]).size(), 2);
}

// One call on a fresh module together with its expected result and recorded entry.
struct TTransactionErrorCase
{
    TCommitType CommitType;
    // A plain function pointer; the captureless lambdas in the table convert to it.
    bool (*Call)(TdmProvider&);
    bool Result;
    const char* Recorded; // empty: nothing recorded
};

// On a fresh module every operation that has to reach conKladde fails: it has no provider.
// A plain commit or rollback with no transaction open does not need the database.
TEST(ProviderModuleErrors, TransactionOperationsRecordTheirFailures)
{
    // Under CT_COMMITRETAINING, StartTransaction succeeds without touching the database, but
    // commit and rollback then reach conKladde and fail. Under CT_COMMIT, commit and rollback with
    // no open transaction succeed and record nothing.
    const TTransactionErrorCase cases[] = {
        {CT_COMMIT, [](TdmProvider& Dm) { return Dm.StartTransaction(true); }, false,
         " Error in TdmProvider.StartTransaction EUniError "},
        {CT_COMMIT, [](TdmProvider& Dm) { return Dm.StartTransaction(false); }, false,
         " Error in TdmProvider.StartTransaction EUniError "},
        {CT_COMMIT, [](TdmProvider& Dm) { return Dm.CommitTransaction(); }, true, ""},
        {CT_COMMIT, [](TdmProvider& Dm) { return Dm.RollbackTransaction(); }, true, ""},
        {CT_COMMITRETAINING, [](TdmProvider& Dm) { return Dm.StartTransaction(true); }, true, ""},
        {CT_COMMITRETAINING, [](TdmProvider& Dm) { return Dm.CommitTransaction(); }, false,
         " Error in TdmProvider.CommitTransaction EUniError "},
        {CT_COMMITRETAINING, [](TdmProvider& Dm) { return Dm.RollbackTransaction(); }, false,
         " Error in TdmProvider.RollbackTransaction EUniError "},
        {CT_COMMIT, [](TdmProvider& Dm) { return Dm.SafeSQL_Execute(QStringLiteral("delete from T"), false, false); },
         false, " Error in TdmProvider.SafeSQL_Execute EUniError "},
    };
    // One fixed time for all cases, so every expected entry starts with the same timestamp.
    const QDateTime now(QDate(2024, 3, 5), QTime(13, 5, 9));
    TFixedNow clock(now);
    // A new module for each case keeps entries from earlier cases out of the comparison.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const TTransactionErrorCase& c = cases[i];
        TTestProvider dm;
        dm.SetCommitType(c.CommitType);
        EXPECT_EQ(c.Call(dm), c.Result);
        // A non-empty Recorded must be the only entry and match exactly: timestamp, then Recorded,
        // then the layer's message.
        if (*c.Recorded) {
            const QStringList entries = Entries(dm.LastSQLError());
            ASSERT_EQ(entries.size(), 1) << S(dm.LastSQLError());
            EXPECT_EQ(S(entries[0]), S(DateTimeToStr(now) + QLatin1String(c.Recorded)
                                       + QStringLiteral("No database provider is set for the connection")));
        } else {
            EXPECT_TRUE(dm.LastSQLError().isEmpty()) << S(dm.LastSQLError());
        }
    }
}

// Repointing the connector changes the dialect at once. GetQuery stays on conKladde.
// CurrentConnection moves to the connector's connection only when SetCurrentConnection_Kladde is
// called.
TEST(ProviderModuleConnections, RepointedConnectorChangesTheDialectButNotTheQueries)
{
    QTemporaryDir dir;
    TUniConnection destination;
    UseSqlite(destination, dir.filePath(QStringLiteral("dst.db3")));
    TdmProvider dm;
    dm.KladdeConnector()->SetConnection(&destination);
    dm.KladdeConnector()->SetDBProviderType(dbpSQLite);

    EXPECT_EQ(dm.GetQuery()->Connection(), &dm.conKladde);
    EXPECT_EQ(dm.CurrentConnection(), &dm.conKladde);
    // With no argument, GetDataset uses CurrentConnection, which has not moved yet.
    EXPECT_EQ(dm.GetDataset()->Connection(), &dm.conKladde);
    // The SQLite form drops the table qualifier and writes the column as Geburtsdatum, whatever
    // case the input used.
    EXPECT_EQ(S(dm.AbfrageAnProviderAnpassen(QStringLiteral("select month(schueler.geburtsdatum) as m from Schueler"))),
              "select cast( strftime( '%m', Geburtsdatum) as integer) as m from Schueler");

    dm.SetCurrentConnection_Kladde();
    EXPECT_EQ(dm.CurrentConnection(), &destination);
    EXPECT_EQ(dm.GetDataset()->Connection(), &destination);
    EXPECT_EQ(dm.GetQuery()->Connection(), &dm.conKladde);
    // An explicit connection argument takes priority over CurrentConnection.
    EXPECT_EQ(dm.GetDataset(&dm.conSDB)->Connection(), &dm.conSDB);
    // The Statkue and SchulVer setters use the connections named after them, which the connectors
    // were left pointing at.
    dm.SetCurrentConnection_Statkue();
    EXPECT_EQ(dm.CurrentConnection(), &dm.conStatkue);
    dm.SetCurrentConnection_SchulVer();
    EXPECT_EQ(dm.CurrentConnection(), &dm.conSchulver);
}

struct TAdaptCase
{
    std::vector<TDBProviderType> Types;
    const char* Expected;
};

// Matching ignores the letter case of the function, table and column names. Firebird and NexusDB
// keep the qualifier but normalise it to Schueler.Geburtsdatum. Every other type returns the text
// unchanged, letter case included.
TEST(ProviderModuleDialect, BirthMonthAndDayFollowTheConnectorType)
{
    const QString sql = QStringLiteral("select MONTH(Schueler.Geburtsdatum) as M, day(SCHUELER.GEBURTSDATUM) as D "
                                       "from Schueler where Month(schueler.Geburtsdatum) = 3");
    const TAdaptCase cases[] = {
        {{dbpSQLite},
         "select cast( strftime( '%m', Geburtsdatum) as integer) as M, cast( strftime( '%d', Geburtsdatum) as integer) "
         "as D from Schueler where cast( strftime( '%m', Geburtsdatum) as integer) = 3"},
        {{dbpFirebird, dbpNexusDB},
         "select extract(month from Schueler.Geburtsdatum) as M, extract(day from Schueler.Geburtsdatum) as D "
         "from Schueler where extract(month from Schueler.Geburtsdatum) = 3"},
        {{dbpAccess, dbpMSSQL, dbpOracle, dbpMySQL, dbpPostgreSQL, dbpUndefined},
         "select MONTH(Schueler.Geburtsdatum) as M, day(SCHUELER.GEBURTSDATUM) as D "
         "from Schueler where Month(schueler.Geburtsdatum) = 3"},
    };
    TdmProvider dm;
    // One module is reused for all cases; only the connector type changes between calls.
    for (const TAdaptCase& c : cases)
        for (TDBProviderType type : c.Types) {
            dm.KladdeConnector()->SetDBProviderType(type);
            EXPECT_EQ(S(dm.AbfrageAnProviderAnpassen(sql)), c.Expected) << S(DBProviderTypeName(type));
        }
}

TEST(ProviderModuleDialect, JoinClauseInParenthesesForAccessOnly)
{
    const QString join = QStringLiteral("Schueler inner join Klassen on Klassen.ID = Schueler.Klasse_ID");
    TdmProvider dm;
    // The loop covers every provider type only if the enum values run without gaps from dbpAccess
    // to dbpUndefined.
    for (int t = dbpAccess; t <= dbpUndefined; ++t) {
        const auto type = TDBProviderType(t);
        dm.KladdeConnector()->SetDBProviderType(type);
        // Only Access gets the join wrapped in parentheses; every other type gets the text back
        // unchanged.
        EXPECT_EQ(dm.FormatJoinClause(join), type == dbpAccess ? u'(' + join + u')' : join)
            << S(DBProviderTypeName(type));
    }
}

struct TIndexCase
{
    TDBProviderType Type;
    bool Unique;
    const char* Expected;
};

// IndexStatement is static, so the result depends only on its arguments and no connection is
// involved.
TEST(ProviderModuleDialect, IndexStatementPerDatabaseSystem)
{
    // The comparison is exact, so the two spaces before INDEX in both Access forms are part of
    // what is expected.
    std::vector<TIndexCase> cases = {
        {dbpAccess, false, "CREATE  INDEX IX_Name on Schueler (Name, Vorname)"},
        {dbpAccess, true, "CREATE UNIQUE  INDEX IX_Name on Schueler (Name, Vorname)"},
        {dbpMySQL, false, "ALTER TABLE Schueler ADD INDEX IX_Name (Name, Vorname)"},
        {dbpMySQL, true, "ALTER TABLE Schueler ADD UNIQUE INDEX IX_Name (Name, Vorname)"},
    };
    // Seven more types each add a case for both Unique values, and all of them expect the same
    // generic text.
    for (TDBProviderType type : {dbpSQLite, dbpMSSQL, dbpFirebird, dbpOracle, dbpNexusDB, dbpPostgreSQL, dbpUndefined})
        for (bool unique : {false, true})
            cases.push_back({type, unique, "CREATE INDEX [IX_Name] on [Schueler] ([Name, Vorname]) ASC"});
    for (const TIndexCase& c : cases)
        EXPECT_EQ(S(TdmProvider::IndexStatement(c.Type, QStringLiteral("Schueler"), QStringLiteral("IX_Name"),
                                                QStringLiteral("Name, Vorname"), c.Unique)),
                  c.Expected)
            << S(DBProviderTypeName(c.Type)) << " unique " << c.Unique;
}

// GetDataset opens the query immediately, so it is active before the insert.
TEST_F(ProviderModule, SafeOpenOfAnOpenQueryRunsItAnew)
{
    std::unique_ptr<TUniQuery> q = Dm.GetDataset(QStringLiteral("select count(*) as N from T"));
    ASSERT_TRUE(q->Active()) << S(Dm.LastSQLError());
    EXPECT_EQ(q->FieldByName(QStringLiteral("N")).AsInteger(), 0);
    Dm.conKladde.ExecSQL(QStringLiteral("insert into T values (1, 'a')"));
    // SafeSQL_Open on an already active query closes it and runs it again, so the new row is
    // counted: 0 becomes 1.
    EXPECT_TRUE(Dm.SafeSQL_Open(*q));
    EXPECT_EQ(q->FieldByName(QStringLiteral("N")).AsInteger(), 1);
    // Passing new text replaces the query's SQL before it runs again; ID > 1 matches nothing, so N
    // is 0.
    EXPECT_TRUE(Dm.SafeSQL_Open(*q, QStringLiteral("select count(*) as N from T where ID > 1")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("N")).AsInteger(), 0);
    EXPECT_TRUE(Dm.LastSQLError().isEmpty()) << S(Dm.LastSQLError());
}

TEST_F(ProviderModule, SafeExecuteCommitsOrRollsBackOnConKladde)
{
    // With both flags true, the statement runs and conKladde is left with no open transaction, so
    // the row is visible right away.
    EXPECT_TRUE(Dm.SafeSQL_Execute(QStringLiteral("insert into T values (1, 'a')"), true, true));
    EXPECT_FALSE(Dm.conKladde.InTransaction());
    EXPECT_EQ(Count(Dm.conKladde, QStringLiteral("T")), 1);

    // Inserting ID 1 a second time breaks the primary key. The call returns false, records one
    // SafeSQL_Execute entry and leaves no transaction open.
    EXPECT_FALSE(Dm.SafeSQL_Execute(QStringLiteral("insert into T values (1, 'duplicate')"), true, true));
    EXPECT_FALSE(Dm.conKladde.InTransaction()) << "the failed statement's transaction is rolled back";
    const QStringList entries = Entries(Dm.LastSQLError());
    ASSERT_EQ(entries.size(), 1) << S(Dm.LastSQLError());
    EXPECT_TRUE(entries[0].contains(QLatin1String(" Error in TdmProvider.SafeSQL_Execute EUniError ")))
        << S(entries[0]);

    TUniQuery q(&Dm.conKladde);
    q.SetSQL(QStringLiteral("insert into T values (2, 'b')"));
    // With the last flag false, the transaction stays open; the rollback after it removes row 2,
    // so the count goes back to 1.
    EXPECT_TRUE(Dm.SafeSQL_Execute(q, true, false));
    EXPECT_TRUE(Dm.conKladde.InTransaction()) << "left open without CommitTransaction";
    EXPECT_TRUE(Dm.RollbackTransaction());
    EXPECT_EQ(Count(Dm.conKladde, QStringLiteral("T")), 1);
}

// The statement runs on the current connection; the transaction steps stay on conKladde.
TEST_F(ProviderModule, SafeExecuteRunsOnTheCurrentConnectionAndCommitsConKladde)
{
    TUniConnection other;
    UseSqlite(other, File(QStringLiteral("other.db3")));
    other.ExecSQL(QStringLiteral("create table T (ID integer not null primary key, Name varchar(20))"));
    Dm.SetCurrentConnection(&other);

    // This uncommitted insert on conKladde shows that SafeSQL_Execute ends conKladde's open
    // transaction before running on the other connection.
    Dm.conKladde.StartTransaction();
    Dm.conKladde.ExecSQL(QStringLiteral("insert into T values (1, 'pending')"));
    EXPECT_TRUE(Dm.SafeSQL_Execute(QStringLiteral("insert into T values (7, 'other')"), true, false));
    EXPECT_EQ(Count(other, QStringLiteral("T")), 1);
    EXPECT_TRUE(Dm.conKladde.InTransaction()) << "a new transaction is open on conKladde";

    // A separate connection to the same file sees only committed rows, so a count of 1 proves the
    // pending insert was committed.
    TUniConnection second;
    OpenSecond(second);
    EXPECT_EQ(Count(second, QStringLiteral("T")), 1) << "the pending insert was committed first";
    EXPECT_TRUE(Dm.LastSQLError().isEmpty()) << S(Dm.LastSQLError());
}

TEST_F(ProviderModule, TransactionsOnAGivenConnectionLeaveConKladdeAlone)
{
    TUniConnection other;
    UseSqlite(other, File(QStringLiteral("other.db3")));
    other.ExecSQL(QStringLiteral("create table T (ID integer not null primary key, Name varchar(20))"));
    // The optional connection argument sends both the start and the rollback to other, while
    // conKladde stays outside any transaction.
    EXPECT_TRUE(Dm.StartTransaction(true, &other));
    EXPECT_TRUE(other.InTransaction());
    EXPECT_FALSE(Dm.conKladde.InTransaction());
    other.ExecSQL(QStringLiteral("insert into T values (1, 'a')"));
    EXPECT_TRUE(Dm.RollbackTransaction(&other));
    EXPECT_FALSE(other.InTransaction());
    EXPECT_EQ(Count(other, QStringLiteral("T")), 0);
}

// A deferred foreign key makes SQLite refuse the commit itself.
TEST_F(ProviderModule, FailedCommitIsRecordedAndTheTransactionStaysOpen)
{
    Dm.conKladde.ExecSQL(QStringLiteral("pragma foreign_keys = on"));
    Dm.conKladde.ExecSQL(QStringLiteral("create table Child (ID integer primary key, T_ID integer "
                                        "references T (ID) deferrable initially deferred)"));
    ASSERT_TRUE(Dm.StartTransaction(true));
    // Row 99 does not exist in T, but the deferred check lets the insert through and fails only at
    // commit.
    Dm.conKladde.ExecSQL(QStringLiteral("insert into Child values (1, 99)"));
    const QDateTime now(QDate(2024, 3, 5), QTime(13, 5, 9));
    // The clock is fixed only now, because only the commit failure should be recorded.
    TFixedNow clock(now);
    EXPECT_FALSE(Dm.CommitTransaction());
    const QStringList entries = Entries(Dm.LastSQLError());
    ASSERT_EQ(entries.size(), 1) << S(Dm.LastSQLError());
    EXPECT_EQ(S(entries[0]), S(DateTimeToStr(now)
                               + QStringLiteral(" Error in TdmProvider.CommitTransaction EUniError "
                                                "FOREIGN KEY constraint failed")));
    // A failed commit leaves the transaction open, so the caller must still roll it back;
    // afterwards Child is empty.
    EXPECT_TRUE(Dm.conKladde.InTransaction());
    EXPECT_TRUE(Dm.RollbackTransaction());
    EXPECT_FALSE(Dm.conKladde.InTransaction());
    EXPECT_EQ(Count(Dm.conKladde, QStringLiteral("Child")), 0);
}

// Under CT_COMMITRETAINING, commit and rollback both leave conKladde in a transaction. Only row 1,
// committed before the rollback, is visible to a second connection.
TEST_F(ProviderModule, RetainingCommitKeepsTheTransactionOpen)
{
    Dm.SetCommitType(CT_COMMITRETAINING);
    EXPECT_TRUE(Dm.StartTransaction(true));
    EXPECT_FALSE(Dm.conKladde.InTransaction()) << "the retaining mode starts no transaction of its own";

    // The test opens the transaction itself, because in this mode StartTransaction does not.
    Dm.conKladde.StartTransaction();
    Dm.conKladde.ExecSQL(QStringLiteral("insert into T values (1, 'a')"));
    EXPECT_TRUE(Dm.CommitTransaction());
    EXPECT_TRUE(Dm.conKladde.InTransaction());
    Dm.conKladde.ExecSQL(QStringLiteral("insert into T values (2, 'b')"));
    EXPECT_TRUE(Dm.RollbackTransaction());
    EXPECT_TRUE(Dm.conKladde.InTransaction());

    TUniConnection second;
    OpenSecond(second);
    EXPECT_EQ(Count(second, QStringLiteral("T")), 1);
    EXPECT_TRUE(Dm.LastSQLError().isEmpty()) << S(Dm.LastSQLError());
}

TEST_F(ProviderModule, IndexListOfAKeyedTable)
{
    Dm.conKladde.ExecSQL(QStringLiteral("create table Plain (A integer, B integer)"));
    // The table name is matched regardless of case ("t" finds T), and the second argument does not
    // change the result. Each key name is followed by CRLF inside the parentheses; a table without
    // a key gives "()".
    EXPECT_EQ(S(Dm.GetIndexList(QStringLiteral("t"), QStringLiteral("unused"))), "GetKeyFieldNames = (ID\r\n)");
    EXPECT_EQ(S(Dm.GetIndexList(QStringLiteral("Plain"), QString())), "GetKeyFieldNames = ()");
    // For a missing table GetIndexList throws EUniError instead of recording an entry.
    EXPECT_THROW(Dm.GetIndexList(QStringLiteral("Missing"), QString()), EUniError);
}

TEST_F(ProviderModule, NewIdFailureIsRecordedAndRaises)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(13, 5, 9));
    TFixedNow clock(now);
    // The failed lookup is recorded under SafeSQL_Open's name and then thrown again to the caller.
    EXPECT_THROW(Dm.GetNewID_ForAccessDB(QStringLiteral("Missing"), QStringLiteral("ID")), EUniError);
    const QStringList entries = Entries(Dm.LastSQLError());
    ASSERT_EQ(entries.size(), 1) << S(Dm.LastSQLError());
    EXPECT_EQ(S(entries[0]),
              S(DateTimeToStr(now) + QStringLiteral(" Error in SafeSQL_Open EUniError no such table: Missing")));
}

TEST_F(ProviderModule, LoginHandlerSwitchesThePromptOff)
{
    // A connector of the SQL Server type adds nothing to the connect string, so the prompt stays
    // on until the module's login handler runs.
    Dm.KladdeConnector()->SetDBProviderType(dbpMSSQL);
    // Disconnecting first makes the next Connect a real connection, so the login handler runs.
    Dm.conKladde.Disconnect();
    Dm.conKladde.SetLoginPrompt(true);
    Dm.conKladde.Connect();
    EXPECT_FALSE(Dm.conKladde.LoginPrompt());
}

TEST_F(ProviderModule, DisconnectIsAnnouncedInDebugModeOnly)
{
    // Each pass has its own recorder, so notices from the first pass never reach the second pass's
    // comparison.
    for (bool debug : {false, true}) {
        TNoticeRecorder notices;
        SetDebugModeOverride(debug);
        Dm.conKladde.Connect();
        Dm.conKladde.Disconnect();
        // The debug override is reset before the check, so a failed expectation cannot leave debug
        // mode on for later tests.
        SetDebugModeOverride(std::nullopt);
        EXPECT_EQ(notices.Texts, debug ? QStringList{QStringLiteral("Disconnect")} : QStringList()) << debug;
    }
}

// conSchulver and conSDB read the Access integer columns as 64-bit values.
TEST(ProviderModuleTypes, KeyTableConnectionsReadAccessIntegersAs64Bit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.accdb"));
    // The fixture is copied so the test opens its own file, not the shared one.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KLADDE_SHARED_DIR "/fixtures/access/ASampleDatabase.accdb"), path));
    TdmProvider dm;
    const QString sql = QStringLiteral("select Warranty from [Asset Items]");
    TUniConnection plain;
    // plain is a connection not owned by the module and serves as the baseline that reads the
    // column as ftInteger.
    for (TUniConnection* conn : {&plain, &dm.conSchulver, &dm.conSDB}) {
        conn->SetProviderName(QStringLiteral("Access"));
        conn->SetDatabase(path);
        conn->SetLoginPrompt(false);
        // The connection is passed explicitly, so CurrentConnection plays no part.
        std::unique_ptr<TUniQuery> q = dm.GetDataset(sql, conn);
        ASSERT_TRUE(q->Active()) << S(dm.LastSQLError());
        EXPECT_EQ(q->FieldByName(QStringLiteral("Warranty")).DataType(), conn == &plain ? ftInteger : ftLargeint)
            << S(conn->Database());
    }
}

// The databases the module's operations run on, with conKladde pointed at each.
struct TTarget
{
    // Selects the server set up in SetUp and becomes the test-name suffix.
    const char* Name;
    TDBProviderType Type;
    // GetIndexList of the table NOTEN keyed by (SchuelerID, Fach), as the database names the keys.
    const char* KeyList;
};

// Lets gtest print a parameter by its name in failure messages.
std::ostream& operator<<(std::ostream& Out, const TTarget& Target)
{
    return Out << Target.Name;
}

class ProviderModuleOnDatabase : public ::testing::TestWithParam<TTarget>
{
protected:
    // MariaDB and Firebird each get a fresh database from the test server helpers. Any other name
    // uses a SQLite file in FDir. The connector type is set afterwards from the parameter, so the
    // dialect matches the server.
    void SetUp() override
    {
        const QString name = QLatin1String(GetParam().Name);
        TTestServer server;
        if (name == QLatin1String("MariaDB")) {
            KLADDE_REQUIRE_SERVER(FreshMariaDBDatabase(server, why));
            UseServer(Dm.conKladde, QStringLiteral("MySQL"), server);
        } else if (name == QLatin1String("Firebird")) {
            KLADDE_REQUIRE_SERVER(FreshFirebirdDatabase(server, why));
            UseFirebirdServer(Dm.conKladde, server);
        } else {
            UseSqlite(Dm.conKladde, FDir.filePath(QStringLiteral("kladde.db3")));
        }
        Dm.KladdeConnector()->SetDBProviderType(GetParam().Type);
        Exec(QStringLiteral("create table T (ID integer not null primary key, Name varchar(20))"));
    }

    // Turns a failing statement into a reported failure and lets the test go on, instead of
    // throwing out of it.
    void Exec(const QString& Sql)
    {
        try {
            Dm.conKladde.ExecSQL(Sql);
        } catch (const EUniError& E) {
            ADD_FAILURE() << S(Sql) << ": " << S(E.Message());
        }
    }
    // Compares the parameter's name, so a test can branch on the database it runs against.
    bool Is(const char* Name) const { return qstrcmp(GetParam().Name, Name) == 0; }

    QTemporaryDir FDir;
    TdmProvider Dm;
};

TEST_P(ProviderModuleOnDatabase, AdaptedBirthdayQueryRuns)
{
    // The birth date 2010-03-07 must read back as month 3 and day 7 after rewriting, on every
    // target.
    Exec(QStringLiteral("create table Schueler (ID integer not null primary key, Geburtsdatum date)"));
    Exec(QStringLiteral("insert into Schueler (ID, Geburtsdatum) values (1, '2010-03-07')"));
    const QString sql = Dm.AbfrageAnProviderAnpassen(
        QStringLiteral("select MONTH(Schueler.Geburtsdatum) as M, DAY(Schueler.Geburtsdatum) as D from Schueler"));
    std::unique_ptr<TUniQuery> q = Dm.GetDataset(sql);
    ASSERT_TRUE(q->Active()) << S(sql) << "\n" << S(Dm.LastSQLError());
    EXPECT_EQ(q->FieldByName(QStringLiteral("M")).AsInteger(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("D")).AsInteger(), 7);
}

struct TStartCase
{
    // Commit is the flag passed to the second StartTransaction; Rows is the count of T expected
    // afterwards.
    bool Commit;
    qint64 Rows;
};

TEST_P(ProviderModuleOnDatabase, StartTransactionEndsTheOpenOneFirst)
{
    // With true, the open transaction holding row 1 is committed before the new one starts, so 1
    // row survives the final rollback; with false it is rolled back, leaving 0.
    for (const TStartCase c : {TStartCase{true, 1}, TStartCase{false, 0}}) {
        SCOPED_TRACE(c.Commit ? "commit" : "rollback");
        // Each pass empties T first so the two passes do not affect each other's count.
        Exec(QStringLiteral("delete from T"));
        ASSERT_TRUE(Dm.StartTransaction(true)) << S(Dm.LastSQLError());
        ASSERT_TRUE(Dm.conKladde.InTransaction());
        Exec(QStringLiteral("insert into T (ID, Name) values (1, 'a')"));
        EXPECT_TRUE(Dm.StartTransaction(c.Commit));
        EXPECT_TRUE(Dm.conKladde.InTransaction()) << "a new transaction is open";
        EXPECT_TRUE(Dm.RollbackTransaction());
        EXPECT_EQ(Count(Dm.conKladde, QStringLiteral("T")), c.Rows);
    }
    EXPECT_TRUE(Dm.LastSQLError().isEmpty()) << S(Dm.LastSQLError());
}

TEST_P(ProviderModuleOnDatabase, NewIdIsMaximumPlusOne)
{
    // An empty table gives 1; after IDs 5 and 9 the result is 9 + 1 = 10.
    EXPECT_EQ(Dm.GetNewID_ForAccessDB(QStringLiteral("T"), QStringLiteral("ID")), 1);
    Exec(QStringLiteral("insert into T (ID, Name) values (5, 'a')"));
    Exec(QStringLiteral("insert into T (ID, Name) values (9, 'b')"));
    EXPECT_EQ(Dm.GetNewID_ForAccessDB(QStringLiteral("T"), QStringLiteral("ID")), 10);
    EXPECT_TRUE(Dm.LastSQLError().isEmpty()) << S(Dm.LastSQLError());
}

// The table name is upper-cased: on MariaDB under Linux only an upper-case table is found.
TEST_P(ProviderModuleOnDatabase, IndexListNamesTheKeyFields)
{
    Exec(QStringLiteral("create table NOTEN (SchuelerID integer not null, Fach varchar(10) not null, Note integer, "
                        "primary key (SchuelerID, Fach))"));
    // The name is given in mixed case, so a match depends on GetIndexList upper-casing it.
    EXPECT_EQ(S(Dm.GetIndexList(QStringLiteral("Noten"), QString())), GetParam().KeyList);
}

struct TAddIndexCase
{
    const char* Target;
    TDBProviderType Type;
    bool Unique;
    bool Accepted;
};

// Which statement forms each database accepts: SQLite refuses the trailing ASC of the generic
// form, Firebird its bracketed names; the Access form suits all three.
TEST_P(ProviderModuleOnDatabase, AddIndexToTableAsEachDatabaseAcceptsIt)
{
    // Each case runs only on its Target; Accepted says whether that database takes the statement
    // form of Type.
    const TAddIndexCase cases[] = {
        {"SQLite", dbpSQLite, false, false},     {"SQLite", dbpAccess, false, true},
        {"SQLite", dbpAccess, true, true},       {"MariaDB", dbpMySQL, false, true},
        {"MariaDB", dbpMySQL, true, true},       {"MariaDB", dbpAccess, true, true},
        {"Firebird", dbpFirebird, false, false}, {"Firebird", dbpFirebird, true, false},
        {"Firebird", dbpAccess, true, true},
    };
    // The connection passed as an argument is never used: the statement runs on conKladde, and
    // this connection stays disconnected, as checked after each call.
    TUniConnection unused;
    int n = 0;
    for (const TAddIndexCase& c : cases) {
        if (!Is(c.Target))
            continue;
        // Each case creates its own table, I1, I2 and so on, so index names never clash.
        const QString table = QStringLiteral("I%1").arg(++n);
        SCOPED_TRACE(S(DBProviderTypeName(c.Type)) + (c.Unique ? " unique" : ""));
        Exec(QStringLiteral("create table %1 (ID integer not null primary key, Name varchar(20))").arg(table));
        // The connector type selects the statement form under test, independent of the real
        // server.
        Dm.KladdeConnector()->SetDBProviderType(c.Type);
        // Clearing first means the SafeSQL_Execute entry checked below can only come from this
        // call.
        Dm.ClearSQLErrors();
        EXPECT_EQ(Dm.AddIndexToTable(&unused, table, QStringLiteral("IX_") + table, QStringLiteral("Name"), c.Unique),
                  c.Accepted)
            << S(Dm.LastSQLError());
        // Failed or not, AddIndexToTable leaves no transaction open on conKladde.
        EXPECT_FALSE(Dm.conKladde.InTransaction());
        EXPECT_FALSE(unused.Connected());
        if (!c.Accepted) {
            EXPECT_TRUE(Dm.LastSQLError().contains(QLatin1String(" Error in TdmProvider.SafeSQL_Execute EUniError ")))
                << S(Dm.LastSQLError());
            continue;
        }
        Exec(QStringLiteral("insert into %1 (ID, Name) values (1, 'a')").arg(table));
        // A unique index must reject a second row with the same Name.
        if (c.Unique) {
            EXPECT_THROW(Dm.conKladde.ExecSQL(QStringLiteral("insert into %1 (ID, Name) values (2, 'a')").arg(table)),
                         EUniError);
        }
    }
}

// conKladde's data type map widens small integers, and on Firebird dates.
TEST_P(ProviderModuleOnDatabase, KladdeDataTypeMapApplies)
{
    struct TColumn
    {
        const char* Name;
        TFieldType Type;
    };
    QString ddl;
    std::vector<TColumn> columns;
    if (Is("SQLite")) {
        // On SQLite, smallint and tinyint read as ftInteger, varchar as ftWideString and bigint as
        // ftLargeint.
        ddl = QStringLiteral("create table M (A smallint, B tinyint, C varchar(10), E bigint)");
        columns = {{"A", ftInteger}, {"B", ftInteger}, {"C", ftWideString}, {"E", ftLargeint}};
    } else if (Is("MariaDB")) {
        // On MariaDB every small integer form reads as ftInteger, tinyint(1) included.
        ddl = QStringLiteral("create table M (A smallint, B tinyint, C tinyint unsigned, D tinyint(1), E bigint)");
        columns = {{"A", ftInteger}, {"B", ftInteger}, {"C", ftInteger}, {"D", ftInteger}, {"E", ftLargeint}};
    } else {
        // On Firebird, date reads as ftDateTime.
        ddl = QStringLiteral("create table M (A smallint, B date, C varchar(10), E bigint)");
        columns = {{"A", ftInteger}, {"B", ftDateTime}, {"C", ftWideString}, {"E", ftLargeint}};
    }
    Exec(ddl);
    std::unique_ptr<TUniQuery> q = Dm.GetDataset(QStringLiteral("select * from M"));
    ASSERT_TRUE(q->Active()) << S(Dm.LastSQLError());
    for (const TColumn& c : columns)
        EXPECT_EQ(S(FieldTypeName(q->FieldByName(QLatin1String(c.Name)).DataType())), S(FieldTypeName(c.Type)))
            << c.Name;
}

// The name generator makes each test name end in the target's Name.
INSTANTIATE_TEST_SUITE_P(Databases, ProviderModuleOnDatabase,
                         ::testing::Values(TTarget{"SQLite", dbpSQLite, "GetKeyFieldNames = (SchuelerID\r\nFach\r\n)"},
                                           TTarget{"MariaDB", dbpMySQL, "GetKeyFieldNames = (SchuelerID\r\nFach\r\n)"},
                                           TTarget{"Firebird", dbpFirebird,
                                                   "GetKeyFieldNames = (SCHUELERID\r\nFACH\r\n)"}),
                         [](const ::testing::TestParamInfo<TTarget>& Info) { return std::string(Info.param.Name); });

} // namespace
