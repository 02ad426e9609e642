// An Access file as the source of a table list that is not a Kladde list.

#include "CopyComparison.h"
#include "RunTestSupport.h"
#include "ScratchDir.h"
#include "TIniFile.h"

#include <QFile>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The fixture file Name copied into the scratch folder, with a configuration file naming it.
TTestDatabase AccessFileSource(const QString& Name)
{
    // The run and the comparison both work on this copy in the scratch folder, because the
    // configuration file and the settings name it rather than the fixture in the shared folder.
    const QString copy = ScratchDir() + u'/' + Name;
    QFile::copy(QStringLiteral(KLADDE_SHARED_DIR "/fixtures/access/") + Name, copy);
    TTestDatabase db;
    db.Kind = tdbSQLite;
    db.ConfigFile = ScratchDir() + QStringLiteral("/access.kdbcfg");
    TIniFile ini(db.ConfigFile);
    // ConfigFile and Settings describe the same copy in two forms: the run is handed the
    // configuration file with provider MSACCESS, and source.Open later uses the settings with
    // provider Access.
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("ProviderName"), QStringLiteral("MSACCESS"));
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("Database"), copy);
    db.Settings = std::make_shared<TUniConnection>();
    db.Settings->SetProviderName(QStringLiteral("Access"));
    db.Settings->SetDatabase(copy);
    db.Settings->SetLoginPrompt(false);
    return db;
}

// Backticks let a name with blanks pass as one name, so Asset No becomes `Asset No`, the same form
// the create statement and the table line use.
QString Quoted(const QString& Name)
{
    return u'`' + Name + u'`';
}

// The third field matches the destination's varchar length, 255 for ShortTextCol and 0 elsewhere.
// TimeCol is compared as a date because the destination stores it as datetime.
const QList<TComparedColumn>& DateTestColumns()
{
    static const QList<TComparedColumn> columns = {
        {QStringLiteral("IDCol"), vkOther, 0},      {QStringLiteral("DateTimeCol"), vkDate, 0},
        {QStringLiteral("DateCol"), vkDate, 0},     {QStringLiteral("TimeCol"), vkDate, 0},
        {QStringLiteral("LongTextCol"), vkMemo, 0}, {QStringLiteral("ShortTextCol"), vkText, 255},
    };
    return columns;
}

// Every name is quoted because several contain blanks. The text lengths follow the varchar sizes
// of `Asset Items`, Cost is compared as a number against decimal(19,4), and the integer Warranty
// is compared as vkOther.
const QList<TComparedColumn>& AssetColumns()
{
    static const QList<TComparedColumn> columns = {
        {Quoted(QStringLiteral("Asset No")), vkText, 5},     {Quoted(QStringLiteral("Asset Category")), vkText, 20},
        {Quoted(QStringLiteral("Make")), vkText, 25},        {Quoted(QStringLiteral("Model")), vkText, 25},
        {Quoted(QStringLiteral("Description")), vkText, 40}, {Quoted(QStringLiteral("Owner")), vkText, 20},
        {Quoted(QStringLiteral("Serial No")), vkText, 15},   {Quoted(QStringLiteral("Acquired")), vkDate, 0},
        {Quoted(QStringLiteral("Cost")), vkNumber, 0},       {Quoted(QStringLiteral("Warranty")), vkOther, 0},
        {Quoted(QStringLiteral("Tax Scale")), vkText, 1},    {Quoted(QStringLiteral("Supplier No")), vkText, 5},
        {Quoted(QStringLiteral("Comments")), vkMemo, 0},
    };
    return columns;
}

// The parameter is the destination system, and the instantiation at the end of the file runs it
// for SQLite and MariaDB.
class AccessSource : public TRunTest, public ::testing::WithParamInterface<TDataTestDB>
{
};

TEST_P(AccessSource, TheTablesOfAnAccessFileArriveAsTheRunWritesThem)
{
    const bool maria = GetParam() == tdbMariaDB;
    // MariaDB's text type holds at most 64 KB, so memo columns there are longtext, which leaves
    // room for long Access memos.
    const QString memo = maria ? QStringLiteral("longtext") : QStringLiteral("text");
    const TTestDatabase destination = DatabaseWith(
        GetParam(),
        {QStringLiteral(
             "create table DateTest (IDCol integer, DateTimeCol datetime, DateCol datetime, TimeCol datetime, "
             "LongTextCol %1, ShortTextCol varchar(255))")
             .arg(memo),
         QStringLiteral(
             "create table `Asset Items` (`Asset No` varchar(5), `Asset Category` varchar(20), `Make` varchar(25), "
             "`Model` varchar(25), `Description` varchar(40), `Owner` varchar(20), `Serial No` varchar(15), "
             "`Acquired` datetime, `Cost` decimal(19,4), `Warranty` integer, `Tax Scale` varchar(1), "
             "`Supplier No` varchar(5), `Comments` %1)")
             .arg(memo)});
    KLADDE_ASSERT_DATABASE(destination);
    // The dates come from one file, the names with blanks from the other: two runs.
    const struct
    {
        const char* File;
        QString Line;
        QString Table;
        const QList<TComparedColumn>& Columns;
        TCopyMode Mode;
    } parts[] = {
        {"DateTestDatabase.mdb", QStringLiteral("DateTest;#;+;IDCol;#;"), QStringLiteral("DateTest"), DateTestColumns(),
         cmStatement},
        // Names with blanks need the dataset, which quotes the columns it writes.
        {"ASampleDatabase.accdb", QStringLiteral("`Asset Items`;#;+;#;#;BLOB"), Quoted(QStringLiteral("Asset Items")),
         AssetColumns(), cmDataset},
    };
    for (const auto& part : parts) {
        // The run was built with a reference to the front, so it is destroyed first, before its
        // front is replaced.
        FRun.reset();
        FFront = std::make_unique<TRecordingFront>();
        FRun = std::make_unique<TMigrationRun>(*FFront);
        FRun->SetAppFolder(FAppFolder);
        // A one-line list is not a Kladde list, which the next assertion confirms as mtOther, so
        // the run must take its tables from the line alone.
        UseTableList({part.Line});
        ASSERT_EQ(FRun->MigType(), mtOther);
        const TTestDatabase source = AccessFileSource(QString::fromLatin1(part.File));
        Migrate(source, destination);
        EXPECT_EQ(FRun->Stats().Outcome, roFinished);
        EXPECT_TRUE(FRun->Stats().AllWritten()) << S(FRun->ErrorList().join(u'\n'));
        // The activity text is the run's German one, and the check passes only while no repair
        // step appears for an mtOther list.
        EXPECT_FALSE(FFront->Activities.contains(QStringLiteral("Potentielle Fehler in Quelldatenbank beheben")))
            << "no repairs of a list that is not a Kladde list";

        std::unique_ptr<TUniConnection> src = source.Open();
        std::unique_ptr<TUniConnection> dst = destination.Open();
        const TTableComparison comparison = CompareTable(*src, *dst, part.Table, part.Columns, 1, part.Mode);
        EXPECT_TRUE(comparison.Missing.isEmpty()) << S(comparison.Missing.join(u','));
        EXPECT_TRUE(comparison.Differences.isEmpty()) << S(comparison.Differences.join(u'\n'));
        // The list holds one table, so index 0 is it. QList::value returns a default entry when
        // the index is missing, so an empty statistic fails here rather than crashing.
        EXPECT_GT(FRun->Stats().Tables.value(0).Written, 5);
    }
}

// Each instance is named by its destination system.
INSTANTIATE_TEST_SUITE_P(Destinations, AccessSource, ::testing::Values(tdbSQLite, tdbMariaDB),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

} // namespace
