/*
 * Support for the run tests. SetUp builds an application folder holding the updater database and
 * the table list, then the program objects, a TRecordingFront and the TMigrationRun built on it.
 * Tests make databases through EmptyDatabase, DatabaseWith or SampleDatabase, each described by a
 * config file that Connect hands to TestConnections before Migrate runs the migration.
 * TRecordingFront records the run's messages and replays queued answers, while TableStats and
 * ReadRows read results back.
 */
#include "RunTestSupport.h"

#include "dmodProviders.h"
#include "SchemaTestSupport.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TUniQuery.h"
#include "uDBUpdater.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>

namespace {

// Any value outside the three handled kinds gives dbpUndefined.
TDBProviderType ProviderTypeOf(TDataTestDB Kind)
{
    switch (Kind) {
    case tdbSQLite: return dbpSQLite;
    case tdbMariaDB: return dbpMySQL;
    case tdbFirebird: return dbpFirebird;
    }
    return dbpUndefined;
}

// Makes Out a fresh, empty database of Kind (a Firebird one with the default character set
// Charset); skips or fails the test when that is not possible.
void MakeEmptyDatabase(TDataTestDB Kind, TTestDatabase& Out, const QString& Charset = QStringLiteral("UTF8"))
{
    // Counts up over the whole process so each config file gets its own name; e.g. the second
    // database made gets the suffix 2 before .kdbcfg.
    static int next = 0;
    auto conn = std::make_shared<TUniConnection>();
    QString why;
    bool made = false;
    if (Kind == tdbFirebird) {
        TTestServer server;
        made = FreshFirebirdDatabase(server, why, Charset);
        if (made)
            UseServer(*conn, QStringLiteral("InterBase"), server);
    } else {
        made = SetupFreshDatabase(Kind, *conn, why);
    }
    // FAIL and GTEST_SKIP only return from this function. Out is left untouched, so its empty
    // ConfigFile tells callers such as DatabaseWith that no database was made.
    if (!made) {
        if (ServersRequired())
            FAIL() << "test server required: " << why.toStdString();
        GTEST_SKIP() << "test server not available: " << why.toStdString();
    }
    // A new SQLite file is made by the first connection.
    conn->Connect();
    conn->Disconnect();
    // Once the file exists, force-create is turned off in the settings that are written to the
    // config file and copied by Open.
    conn->SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("False"));
    Out.Kind = Kind;
    Out.Settings = conn;
    Out.ConfigFile =
        ScratchDir() + QStringLiteral("/db-%1-%2.kdbcfg").arg(QString::fromStdString(DataTestDBName(Kind))).arg(++next);
    WriteConfigFile(Out.ConfigFile, *conn);
}

} // namespace

// Each message is recorded. The next queued answer is used if there is one; otherwise OK when
// offered, then Yes, else mrNone. E.g. Yes and No with nothing queued give mrYes.
TModalResult TRecordingFront::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    Messages.append({Text, Type, Buttons});
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    if (Buttons.testFlag(mbOK))
        return mrOk;
    return Buttons.testFlag(mbYes) ? mrYes : mrNone;
}

// Gives a test a hook into each ProcessMessages call of the run.
void TRecordingFront::ProcessMessages()
{
    if (OnProcessMessages)
        OnProcessMessages();
}

QStringList TRecordingFront::MessageTexts() const
{
    QStringList texts;
    for (const TShownMessage& m : Messages)
        texts << m.Text;
    return texts;
}

// Every call makes a new, connected TUniConnection from the stored settings; a Firebird connection
// also gets its character set.
std::unique_ptr<TUniConnection> TTestDatabase::Open() const
{
    auto conn = std::make_unique<TUniConnection>();
    CopyConnectionSettings(*Settings, *conn);
    if (Kind == tdbFirebird)
        UseFirebirdCharset(*conn);
    conn->Connect();
    return conn;
}

// The folder and its files exist before the run is given the folder and loads the table list.
void TRunTest::SetUp()
{
    FAppFolder = ScratchDir() + QStringLiteral("/app");
    ASSERT_TRUE(QDir().mkpath(FAppFolder + QStringLiteral("/Keytabs")));
    ASSERT_TRUE(QFile::copy(UpdaterDatabase(), FAppFolder + QStringLiteral("/Keytabs/DBUpdater.db3")));
    ASSERT_TRUE(QFile::copy(BuildPath(QStringLiteral("bin/Migration_Tabellen.txt")),
                            FAppFolder + QStringLiteral("/Migration_Tabellen.txt")));
    FObjects = std::make_unique<TProgramObjects>();
    FFront = std::make_unique<TRecordingFront>();
    FRun = std::make_unique<TMigrationRun>(*FFront);
    SQLUpdIns()->SetRichEdit(&FRichEdit);
    FDataModule = std::make_unique<TProgramDataModule>();
    FRun->SetAppFolder(FAppFolder);
    FRun->LoadTableList();
}

// Destroys the data module, the run, the front and the program objects in that order, so the run
// goes before the front it was built with.
void TRunTest::TearDown()
{
    FDataModule.reset();
    FRun.reset();
    FFront.reset();
    FObjects.reset();
}

TTestDatabase TRunTest::EmptyDatabase(TDataTestDB Kind)
{
    TTestDatabase db;
    MakeEmptyDatabase(Kind, db);
    return db;
}

TTestDatabase TRunTest::FirebirdDatabase(const QString& Charset)
{
    TTestDatabase db;
    MakeEmptyDatabase(tdbFirebird, db, Charset);
    return db;
}

// Runs the statements in order on one connection; a database that could not be made is returned as
// it is.
TTestDatabase TRunTest::DatabaseWith(TDataTestDB Kind, const QStringList& Statements)
{
    TTestDatabase db = EmptyDatabase(Kind);
    if (db.ConfigFile.isEmpty())
        return db;
    std::unique_ptr<TUniConnection> conn = db.Open();
    for (const QString& statement : Statements)
        conn->ExecSQL(statement);
    return db;
}

// Points a provider's connector at an open connection of the database's kind and runs the
// DBUpdater on it, failing the test with the updater's last error.
void TRunTest::UpdateSchema(const TTestDatabase& Database)
{
    std::unique_ptr<TUniConnection> conn = Database.Open();
    TdmProvider dm;
    dm.KladdeConnector()->SetDBProviderType(ProviderTypeOf(Database.Kind));
    dm.KladdeConnector()->SetConnection(conn.get());
    TDBUpdater updater(UpdaterDatabase());
    updater.SetDMProvider(&dm);
    ASSERT_TRUE(updater.ExecuteUpdate(false)) << TDBUpdater::LastError().toStdString();
}

// For SQLite the file is removed first so the generator makes it, schema included. Other kinds get
// their schema from UpdateSchema and pass the config file instead. A failing generator is reported
// with its output, but the database is still returned.
TTestDatabase TRunTest::SampleDatabase(TDataTestDB Kind, int Pupils, int Seed)
{
    TTestDatabase db = EmptyDatabase(Kind);
    if (db.ConfigFile.isEmpty())
        return db;
    QStringList args = {QStringLiteral("--pupils"), QString::number(Pupils), QStringLiteral("--seed"),
                        QString::number(Seed)};
    if (Kind == tdbSQLite) {
        // The generator makes the file itself, schema included.
        QFile::remove(db.Settings->Database());
        args << QStringLiteral("--out") << db.Settings->Database();
    } else {
        UpdateSchema(db);
        args << QStringLiteral("--config") << db.ConfigFile;
    }
    const TProgramRun run = RunSampleGenerator(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();
    return db;
}

// Overwrites the file in Windows-1252, one line per entry.
void TRunTest::WriteAppFile(const QString& Name, const QStringList& Lines)
{
    QFile file(FAppFolder + u'/' + Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Win1252Lines(Lines));
}

// The run holds the list it loaded, so it loads it again after the file is written.
void TRunTest::UseTableList(const QStringList& Lines)
{
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), Lines);
    FRun->LoadTableList();
}

bool TRunTest::Connect(const TTestDatabase& Source, const TTestDatabase& Destination)
{
    return FRun->TestConnections(Source.ConfigFile, Destination.ConfigFile);
}

// When the connections fail, the assertion returns from Migrate with the shown messages, and
// RunMigration is not called.
void TRunTest::Migrate(const TTestDatabase& Source, const TTestDatabase& Destination)
{
    ASSERT_TRUE(Connect(Source, Destination)) << FFront->MessageTexts().join(u'\n').toStdString();
    FRun->RunMigration();
}

// Returns the first entry of that name, so for a table on two lines of the list only its first
// line's stats; returns nullptr if there is none.
const TTableStats* TRunTest::TableStats(const QString& Table) const
{
    for (const TTableStats& stats : FRun->Stats().Tables)
        if (stats.TableName == Table)
            return &stats;
    return nullptr;
}

// Selects Columns ordered by the first KeyCount of them, shows NULLs as NullValue, and joins the
// key values with '/'. E.g. Columns ID, Name with KeyCount 1 on table T give "select ID, Name from
// T order by ID" and the key "1" for row 1.
TTableRows ReadRows(TUniConnection& Conn, const QString& Table, const QStringList& Columns, int KeyCount)
{
    TTableRows rows;
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select %1 from %2 order by %3")
                 .arg(Columns.join(QStringLiteral(", ")), Table, Columns.mid(0, KeyCount).join(QStringLiteral(", "))));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i)->IsNull() ? NullValue : q.Fields(i)->AsString());
        rows.Keys << QStringList(values.mid(0, KeyCount)).join(u'/');
        rows.Rows << values;
    }
    return rows;
}
