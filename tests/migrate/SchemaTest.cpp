// The Kladde database as it ships: the update scripts of Keytabs/DBUpdater.db3 against the schema
// documentation, the update run on every database system that runs here, the sample generator on
// the updated databases, and the table list Migration_Tabellen.txt.

#include "DataTestDatabases.h"
#include "dmodProviders.h"
#include "EUniError.h"
#include "SchemaTestSupport.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uDBUpdater.h"
#include "uTableList.h"
#include "Win1252.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Shortens the conversion to std::string, which the gtest comparisons and messages here take so
// that a failing value prints as readable text.
std::string S(const QString& Text)
{
    return Text.toStdString();
}

// "All" is not in this list: its scripts run on every system, and ScriptsFor adds them to each
// system's own scripts.
const QStringList DialectDBTypes = {QStringLiteral("SQLite"), QStringLiteral("MySQL"), QStringLiteral("Firebird"),
                                    QStringLiteral("MSSQL"), QStringLiteral("Access")};

// The words with which a declaration makes the database number a column itself.
const QRegularExpression& SelfNumbering()
{
    // The word boundaries keep a name that only contains one of these words from matching. Case is
    // ignored because declarations may be written in any case. The pattern is static, so it is
    // compiled once and shared by every caller.
    static const QRegularExpression words(
        QStringLiteral(R"(\b(AUTO_INCREMENT|AUTOINCREMENT|IDENTITY|GENERATED|SERIAL|SEQUENCE|COUNTER)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

// Whether a system other than Access numbers a column of the documented Type itself.
bool NumberedOutsideAccess(const TSchemaDoc& Doc, const QString& Type)
{
    // Only the non-Access declarations count. If a type's MySQL declaration held AUTO_INCREMENT,
    // the result would be true. A type whose only self-numbering word is COUNTER in its Access
    // declaration gives false.
    for (const QString& dbType : DialectDBTypes)
        if (dbType != QLatin1String("Access") && SelfNumbering().match(Doc.Declaration(Type, dbType)).hasMatch())
            return true;
    return false;
}

// Collapses every run of whitespace, line breaks included, into one blank and trims both ends. The
// anchored patterns below expect single blanks, so scripts written across several lines still
// match them.
QString Simplified(const QString& Sql)
{
    return Sql.simplified();
}

// The items of a CREATE TABLE's column list, split at the commas outside parentheses.
QStringList ColumnItems(const QString& CreateTable)
{
    // The list runs from the first opening parenthesis to the last closing one, so parentheses
    // inside it stay within the text that is split.
    const qsizetype open = CreateTable.indexOf(u'(');
    const qsizetype close = CreateTable.lastIndexOf(u')');
    QStringList items;
    QString item;
    // depth counts the parentheses still open, and a comma separates items only at depth zero.
    // "CREATE TABLE T (A INT, B NUMERIC(10,2), PRIMARY KEY (A, B))" yields "A INT", "B
    // NUMERIC(10,2)" and "PRIMARY KEY (A, B)".
    int depth = 0;
    for (const QChar c : CreateTable.mid(open + 1, close - open - 1)) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            items << item.simplified();
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma after it, so it is added once the loop ends. An empty list "()"
    // therefore gives one empty item.
    items << item.simplified();
    return items;
}

// Scripts of one database system: its own and those of "All".
QList<TScriptRow> ScriptsFor(const QString& DBType)
{
    QList<TScriptRow> rows;
    for (const TScriptRow& r : UpdaterScripts())
        if (r.DBType == DBType || r.DBType == QLatin1String("All"))
            rows << r;
    return rows;
}

QList<int> VersionParts(const QString& Version)
{
    QList<int> parts;
    for (const QString& p : Version.split(u'.'))
        parts << p.toInt();
    return parts;
}

// First checks each row on its own, then that the highest version over all rows is
// LatestSchemaVersion. Finally, for each system, it checks that no version repeats among its own
// and the "All" scripts.
TEST(ShippedUpdateScripts, OneStatementPerScriptAndAVersionOfItsOwnForEverySystem)
{
    const QList<TScriptRow> rows = UpdaterScripts();
    ASSERT_FALSE(rows.isEmpty());
    // Starts empty, and an empty list compares below any non-empty one, so the first row's version
    // becomes latest.
    QList<int> latest;
    for (const TScriptRow& r : rows) {
        SCOPED_TRACE(S(r.DBType + u' ' + r.Version));
        EXPECT_TRUE(r.DBType == QLatin1String("All") || DialectDBTypes.contains(r.DBType));
        // A semicolon anywhere in the text fails here, even inside a string literal.
        EXPECT_FALSE(r.SQLText.contains(u';')) << "one statement per script";
        EXPECT_FALSE(r.SQLText.trimmed().isEmpty());
        EXPECT_EQ(r.Ignore, 0);
        latest = qMax(latest, VersionParts(r.Version));
    }
    QStringList latestText;
    for (const int p : latest)
        latestText << QString::number(p);
    EXPECT_EQ(S(LatestSchemaVersion()), S(latestText.join(u'.')))
        << "App_Config_ holds the version the scripts lead to";

    // The update run skips a script whose version the database has reached already.
    for (const QString& dbType : DialectDBTypes) {
        SCOPED_TRACE(S(dbType));
        // A repeat is reported whether both rows are the system's own, both are "All", or one is
        // of each kind.
        QSet<QString> seen;
        int own = 0;
        for (const TScriptRow& r : ScriptsFor(dbType)) {
            EXPECT_FALSE(seen.contains(r.Version)) << "version " << S(r.Version) << " twice";
            seen.insert(r.Version);
            // Adds 1 only for rows written for this system, not for the "All" rows, and the total
            // must exceed 20.
            own += r.DBType == dbType;
        }
        EXPECT_GT(own, 20);
        EXPECT_TRUE(seen.contains(QStringLiteral("1.0.0.1")));
    }
}

// For each dialect, collects in script order the column items of each CREATE TABLE and of each
// ALTER TABLE ADD. It then compares table names, column names and order, declared types, NOT NULL
// and primary keys with the schema documentation.
TEST(ShippedUpdateScripts, EverySystemDeclaresTheDocumentedTablesColumnsTypesAndKeys)
{
    const TSchemaDoc& doc = SchemaDoc();
    // Both patterns are anchored and expect single blanks, so they run on Simplified text. The
    // ALTER pattern takes ADD with or without COLUMN and captures the rest as one column item.
    static const QRegularExpression create(QStringLiteral(R"(^CREATE TABLE (\w+) \()"));
    static const QRegularExpression alter(QStringLiteral(R"(^ALTER TABLE (\w+) ADD (?:COLUMN )?(.+)$)"));
    for (const QString& dbType : DialectDBTypes) {
        SCOPED_TRACE(S(dbType));
        // QMap keeps its keys sorted, so the key list can be compared directly with the sorted
        // documented names.
        QMap<QString, QStringList> declared; // table -> column items, in order
        QMap<QString, QString> createText;
        for (const TScriptRow& r : ScriptsFor(dbType)) {
            const QString sql = Simplified(r.SQLText);
            if (const auto m = create.match(sql); m.hasMatch()) {
                EXPECT_FALSE(declared.contains(m.captured(1))) << S(m.captured(1)) << " created twice";
                createText[m.captured(1)] = sql;
                for (const QString& item : ColumnItems(sql))
                    if (!item.startsWith(QLatin1String("CONSTRAINT ")))
                        declared[m.captured(1)] << item;
            } else if (const auto a = alter.match(sql); a.hasMatch()) {
                // Added columns are appended after the created ones. The documentation must
                // therefore list later columns after those of the CREATE TABLE, in script order.
                declared[a.captured(1)] << a.captured(2);
            }
        }
        // The lambda sorts the documented names to match the sorted key order of the QMap.
        EXPECT_EQ(S(QStringList(declared.keys()).join(u' ')), S([&] {
                      QStringList names = doc.TableNames();
                      names.sort();
                      return names.join(u' ');
                  }()));
        for (const TDocTable& table : doc.Tables) {
            SCOPED_TRACE(S(table.Name));
            const QStringList items = declared.value(table.Name);
            QStringList names;
            for (const QString& item : items)
                names << item.section(u' ', 0, 0);
            // This is an ASSERT because the loop below indexes table.Columns by item position.
            // That indexing is valid only once the names, and so the counts, agree.
            ASSERT_EQ(S(names.join(u' ')), S(table.ColumnNames().join(u' ')));
            for (int i = 0; i < items.size(); ++i) {
                const TDocColumn& column = table.Columns[i];
                const QString type = items[i].section(u' ', 1);
                const QString expected = doc.Declaration(column.Type, dbType);
                ASSERT_FALSE(expected.isEmpty()) << "type " << S(column.Type) << " is not documented";
                // Words after the documented declaration are allowed only after a blank.
                // Documented "INTEGER" accepts "INTEGER NOT NULL PRIMARY KEY" but not "INTEGERS".
                EXPECT_TRUE(type == expected || type.startsWith(expected + u' '))
                    << S(items[i]) << ", documented " << S(expected);
                // An Access COUNTER is never NULL by itself.
                const bool counter = dbType == QLatin1String("Access") && column.Type == QLatin1String("Counter");
                // For every other column, the presence of NOT NULL must match the documented
                // NotNull flag in both directions.
                if (!counter) {
                    EXPECT_EQ(type.contains(QLatin1String("NOT NULL")), column.NotNull) << S(items[i]);
                }
            }
            const QStringList keys = table.KeyColumns();
            // A single key column must carry PRIMARY KEY in its own item. Any other key count must
            // appear in the CREATE TABLE text as one clause with the columns joined by ", ", such
            // as "PRIMARY KEY (A, B)".
            if (keys.size() == 1) {
                EXPECT_TRUE(items[names.indexOf(keys[0])].contains(QLatin1String("PRIMARY KEY"))) << S(keys[0]);
            } else {
                EXPECT_TRUE(createText.value(table.Name)
                                .contains(QStringLiteral("PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + u')'));
            }
        }
    }
}

// Only an Access database numbers rows itself, and only in the documented Counter columns: every
// other destination stores the keys the copy gives, so that the references to them hold.
TEST(ShippedUpdateScripts, OnlyAccessNumbersRowsItselfAndOnlyInItsCounters)
{
    // Each documented column's type must not be self-numbering in any non-Access dialect. The
    // Counter columns are also counted here for the Access check below.
    int documentedCounters = 0;
    for (const TDocTable& table : SchemaDoc().Tables)
        for (const TDocColumn& c : table.Columns) {
            documentedCounters += c.Type == QLatin1String("Counter");
            EXPECT_FALSE(NumberedOutsideAccess(SchemaDoc(), c.Type)) << S(table.Name) << "." << S(c.Name);
        }
    EXPECT_EQ(documentedCounters, 2) << "K_Datenschutz.ID and K_Ankreuzfloskeln.ID";
    for (const QString& dbType : DialectDBTypes) {
        SCOPED_TRACE(S(dbType));
        QStringList found;
        // Scans the whole text of every script, not only its declarations, and collects each
        // self-numbering word upper-cased. Access must show COUNTER exactly once per documented
        // Counter column and no other word; every other system must show none.
        for (const TScriptRow& r : ScriptsFor(dbType))
            for (auto it = SelfNumbering().globalMatch(r.SQLText); it.hasNext();)
                found << it.next().captured(1).toUpper();
        const QStringList expected = dbType == QLatin1String("Access")
                                         ? QStringList(documentedCounters, QStringLiteral("COUNTER"))
                                         : QStringList();
        EXPECT_EQ(S(found.join(u' ')), S(expected.join(u' ')));
    }
}

// Every index must come from an "All" script. The indexes collected per table, in script order,
// must equal the documented list.
TEST(ShippedUpdateScripts, IndexesAreTheDocumentedOnes)
{
    static const QRegularExpression index(QStringLiteral(R"(^CREATE (UNIQUE )?INDEX (\w+) ON (\w+) \((.+)\)$)"));
    QMap<QString, QStringList> made;
    for (const TScriptRow& r : UpdaterScripts()) {
        const auto m = index.match(Simplified(r.SQLText));
        if (!m.hasMatch())
            continue;
        EXPECT_EQ(S(r.DBType), "All") << "an index reads the same in every system: " << S(r.SQLText);
        // "CREATE UNIQUE INDEX IX ON T (A, B)" becomes "IX unique (A, B)" under T. Without UNIQUE
        // it becomes "IX (A, B)", the form in which the documented Indexes are compared.
        made[m.captured(3)] << m.captured(2) + (m.hasCaptured(1) ? QStringLiteral(" unique") : QString())
                                   + QStringLiteral(" (") + m.captured(4) + u')';
    }
    for (const TDocTable& table : SchemaDoc().Tables) {
        SCOPED_TRACE(S(table.Name));
        // take removes the table's entry, so whatever is left after the loop belongs to no
        // documented table.
        EXPECT_EQ(S(made.take(table.Name).join(QStringLiteral("; "))), S(table.Indexes.join(QStringLiteral("; "))));
    }
    EXPECT_TRUE(made.isEmpty()) << "indexes of undocumented tables";
}

// Expected field types of the layer for a documented type. None of the destinations tested here
// is Access, so a Counter arrives as a plain integer, never as an identity the copy would skip.
bool TypeFits(const QString& Type, const TField& Field)
{
    // "Text(40)" must arrive as a string field of exactly 40: mid(5) gives "40)" and chopped(1)
    // gives "40".
    const TFieldType t = Field.DataType();
    if (Type.startsWith(QLatin1String("Text(")))
        return (t == ftWideString || t == ftString) && Field.Size() == Type.mid(5).chopped(1).toInt();
    static const QHash<QString, QList<TFieldType>> kinds = {
        {QStringLiteral("Int"), {ftInteger}},           {QStringLiteral("SmallInt"), {ftSmallint}},
        {QStringLiteral("BigInt"), {ftLargeint}},       {QStringLiteral("Float"), {ftFloat}},
        {QStringLiteral("Memo"), {ftWideMemo, ftMemo}}, {QStringLiteral("Date"), {ftDate}},
        {QStringLiteral("DateTime"), {ftDateTime}},     {QStringLiteral("Bool"), {ftBoolean}},
        {QStringLiteral("Binary"), {ftBlob}},           {QStringLiteral("Counter"), {ftInteger}},
    };
    // A type missing from the table gets an empty list and so never fits.
    return kinds.value(Type).contains(t);
}

class ShippedSchemaOnDatabase : public ::testing::TestWithParam<TDataTestDB>
{
protected:
    // Maps the test parameter to the provider type the updater's connector works with. A parameter
    // not listed gets dbpUndefined.
    static TDBProviderType ProviderType()
    {
        switch (GetParam()) {
        case tdbSQLite: return dbpSQLite;
        case tdbMariaDB: return dbpMySQL;
        case tdbFirebird: return dbpFirebird;
        }
        return dbpUndefined;
    }

    // Runs the update of UpdaterFile on FDst; the result of ExecuteUpdate without ignoring errors.
    bool Update(const QString& UpdaterFile, QString* Version = nullptr)
    {
        // Each call builds its own provider and updater around FDst, so the test must have
        // connected FDst before calling.
        TdmProvider dm;
        dm.KladdeConnector()->SetDBProviderType(ProviderType());
        dm.KladdeConnector()->SetConnection(&FDst);
        TDBUpdater updater(UpdaterFile);
        updater.SetDMProvider(&dm);
        // The result is also false when no script is due, as the repeat run in the first test
        // expects.
        const bool ok = updater.ExecuteUpdate(false);
        // The version is read even after a failed run, so the caller sees how far the database
        // got.
        if (Version)
            *Version = updater.DBVersion().ToString();
        return ok;
    }

    // Joined with blanks and compared with the full latest version, the result fails if
    // Kladde_Verwaltung holds no row or more than one.
    QStringList StoredVersions()
    {
        TUniQuery q(&FDst);
        q.SetSQL(QStringLiteral("select Version3 from Kladde_Verwaltung"));
        q.Open();
        QStringList versions;
        for (; !q.Eof(); q.Next())
            versions << q.FieldByName(QStringLiteral("Version3")).AsString();
        return versions;
    }

    // "where 1=0" returns no rows but still opens the field list, giving the column names without
    // reading data. The names are upper-cased so that comparisons do not depend on the case a
    // system reports.
    QStringList ColumnsOf(const QString& Table)
    {
        TUniQuery q(&FDst);
        q.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(Table));
        q.Open();
        QStringList names;
        for (int i = 0; i < q.FieldCount(); ++i)
            names << q.Fields(i)->FieldName().toUpper();
        return names;
    }

    // The one connection that the helpers and the test body of a fixture instance share;
    // KLADDE_REQUIRE_DATABASE sets it up for the parameter's system.
    TUniConnection FDst;
};

// Updates an empty database, checks the stored version, compares every table and column with the
// documentation, and then runs the update once more.
TEST_P(ShippedSchemaOnDatabase, UpdateRunBringsAnEmptyDatabaseToTheCurrentSchema)
{
    KLADDE_REQUIRE_DATABASE(GetParam(), FDst);
    FDst.Connect();
    QString version;
    ASSERT_TRUE(Update(UpdaterDatabase(), &version)) << S(TDBUpdater::LastError());
    const QString latest = LatestSchemaVersion();
    EXPECT_EQ(S(version), S(latest));
    EXPECT_EQ(S(StoredVersions().join(u' ')), S(latest)) << "one row in Kladde_Verwaltung, at the latest version";

    const TSchemaDoc& doc = SchemaDoc();
    QStringList tables;
    // Both sides are upper-cased and sorted, since systems report table names in their own case
    // and order.
    for (const QString& t : FDst.GetTableNames())
        tables << t.toUpper();
    tables.sort();
    QStringList documented = doc.TableNames();
    for (QString& t : documented)
        t = t.toUpper();
    documented.sort();
    EXPECT_EQ(S(tables.join(u' ')), S(documented.join(u' ')));

    for (const TDocTable& table : doc.Tables) {
        SCOPED_TRACE(S(table.Name));
        TUniQuery q(&FDst);
        q.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(table.Name));
        q.Open();
        // The columns are compared by position, so the counts must agree before the loop indexes
        // table.Columns.
        ASSERT_EQ(q.FieldCount(), table.Columns.size());
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField& f = *q.Fields(i);
            const TDocColumn& c = table.Columns[i];
            EXPECT_EQ(S(f.FieldName().toUpper()), S(c.Name.toUpper()));
            EXPECT_TRUE(TypeFits(c.Type, f)) << S(c.Name) << ": " << S(FieldTypeName(f.DataType())) << "(" << f.Size()
                                             << ") [" << S(f.NativeType()) << "] for " << S(c.Type);
            EXPECT_EQ(f.Required(), c.NotNull) << S(c.Name);
        }
    }

    QString again;
    // The second run finds no script due and returns false, and the version stays at the latest.
    EXPECT_FALSE(Update(UpdaterDatabase(), &again)) << "nothing is due any more";
    EXPECT_EQ(S(again), S(latest));
}

// The migration program's destination connection does not commit by itself.
TEST_P(ShippedSchemaOnDatabase, TheUpdateLastsOnAConnectionThatDoesNotCommitByItself)
{
    KLADDE_REQUIRE_DATABASE(GetParam(), FDst);
    // Without auto-commit, the stored version and the tables read after Disconnect remain only if
    // the update committed its work itself.
    FDst.SetAutoCommit(false);
    FDst.Connect();
    QString version;
    ASSERT_TRUE(Update(UpdaterDatabase(), &version)) << S(TDBUpdater::LastError());
    EXPECT_EQ(S(version), S(LatestSchemaVersion()));
    FDst.Disconnect(); // an open transaction would be rolled back here
    EXPECT_EQ(S(StoredVersions().join(u' ')), S(LatestSchemaVersion()));
    EXPECT_EQ(FDst.GetTableNames().size(), SchemaDoc().TableNames().size());
}

TEST_P(ShippedSchemaOnDatabase, AnOlderDatabaseGetsTheLaterColumnsAndIndexes)
{
    KLADDE_REQUIRE_DATABASE(GetParam(), FDst);
    FDst.Connect();
    // The updater database as the first release shipped it: the scripts of 1.0.x.x only.
    const QString older = ScratchDir() + QStringLiteral("/DBUpdater-1.0.db3");
    ASSERT_TRUE(QFile::copy(UpdaterDatabase(), older));
    QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner);
    {
        TUniConnection edit;
        edit.SetProviderName(QStringLiteral("SQLite"));
        edit.SetDatabase(older);
        edit.SetLoginPrompt(false);
        EXPECT_GT(edit.ExecSQL(QStringLiteral("delete from SQLData where Version1 > 1 or Version2 > 0")), 0);
    }
    QString version;
    ASSERT_TRUE(Update(older, &version)) << S(TDBUpdater::LastError());
    EXPECT_TRUE(version.startsWith(QLatin1String("1.0.0."))) << S(version);
    // After the 1.0 update MOBILNUMMER must be absent, so its presence later shows that a later
    // script added it.
    EXPECT_FALSE(ColumnsOf(QStringLiteral("Schueler")).contains(QStringLiteral("MOBILNUMMER")));

    // The full updater now runs only the versions above the stored one.
    ASSERT_TRUE(Update(UpdaterDatabase(), &version))
        << "only the later scripts run, and all succeed: " << S(TDBUpdater::LastError());
    EXPECT_EQ(S(version), S(LatestSchemaVersion()));
    EXPECT_EQ(S(StoredVersions().join(u' ')), S(LatestSchemaVersion()));
    EXPECT_TRUE(ColumnsOf(QStringLiteral("Schueler")).contains(QStringLiteral("MOBILNUMMER")));
    EXPECT_TRUE(
        ColumnsOf(QStringLiteral("SchuelerLernabschnittsdaten")).contains(QStringLiteral("FOERDERSCHWERPUNKT")));
}

// Runs the sample generator twice with the same size and seed. One run fills the updated FDst
// through a config file, the other writes a new SQLite file. The printed counts and every table's
// rows must match.
TEST_P(ShippedSchemaOnDatabase, SampleGeneratorFillsTheUpdatedDatabaseAsItFillsANewFile)
{
    KLADDE_REQUIRE_DATABASE(GetParam(), FDst);
    FDst.Connect();
    ASSERT_TRUE(Update(UpdaterDatabase())) << S(TDBUpdater::LastError());
    const QString config = ScratchDir() + QStringLiteral("/destination.kdbcfg");
    // The generator reads FDst's connection from this file through --config.
    WriteConfigFile(config, FDst);

    const QStringList size = {QStringLiteral("--pupils"), QStringLiteral("12"), QStringLiteral("--seed"),
                              QStringLiteral("7")};
    const TProgramRun filled = RunSampleGenerator(size + QStringList{QStringLiteral("--config"), config});
    ASSERT_EQ(filled.ExitCode, 0) << S(filled.Out) << S(filled.Err);
    const QString file = ScratchDir() + QStringLiteral("/reference.sqlite");
    const TProgramRun made = RunSampleGenerator(size + QStringList{QStringLiteral("--out"), file});
    ASSERT_EQ(made.ExitCode, 0) << S(made.Out) << S(made.Err);
    EXPECT_EQ(PrintedCounts(filled.Out), PrintedCounts(made.Out));

    TUniConnection reference;
    reference.SetProviderName(QStringLiteral("SQLite"));
    reference.SetDatabase(file);
    reference.SetLoginPrompt(false);
    reference.Connect();
    const auto counts = PrintedCounts(filled.Out);
    // PrintedCounts must have one entry per documented table but one; the message names
    // Kladde_Verwaltung as the table without an entry.
    ASSERT_EQ(counts.size(), SchemaDoc().Tables.size() - 1) << "every table but Kladde_Verwaltung";
    for (const auto& [table, rows] : counts) {
        SCOPED_TRACE(S(table));
        const TDocTable* doc = SchemaDoc().Table(table);
        ASSERT_TRUE(doc);
        EXPECT_GT(rows, 0);
        EXPECT_EQ(CountRows(FDst, table), rows);
        // Every value arrives as written: umlauts and other letters, RTF with its backslashes,
        // blanks, NULLs, binary photos, dates before 1920 and far ahead.
        const QStringList got = DumpTable(FDst, *doc), want = DumpTable(reference, *doc);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i)
            ASSERT_EQ(S(got[i]), S(want[i])) << "row " << i;
    }
    // --pupils 12 must give exactly 12 Schueler rows.
    EXPECT_EQ(CountRows(FDst, QStringLiteral("Schueler")), 12);
}

// One instance per entry of AllDataTestDBs, named by DataTestDBName so that a failure shows the
// database system.
INSTANTIATE_TEST_SUITE_P(Destinations, ShippedSchemaOnDatabase, ::testing::ValuesIn(AllDataTestDBs),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

// The source and the built copy must be byte for byte equal. The bytes are then checked for CR LF
// line ends, no byte-order mark, and a single-byte umlaut. They must also survive a round trip
// through the Windows-1252 codec.
TEST(ShippedTableList, IsWindows1252TextWithCrLfLineEndsAndCopiedBesideThePrograms)
{
    QFile source(SourcePath(QStringLiteral("data/Migration_Tabellen.txt")));
    QFile built(BuildPath(QStringLiteral("bin/Migration_Tabellen.txt")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << "the build copies the list beside the programs";
    const QByteArray bytes = source.readAll();
    EXPECT_EQ(bytes, built.readAll());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean no bare LF: "a\r\nb\n" holds two LF but only one CR LF, so it fails.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(bytes.contains("Sch\xFC"
                               "ler"))
        << "umlauts in Windows-1252";
    EXPECT_FALSE(bytes.contains("\xC3")) << "no UTF-8";
    // Decoding and encoding again must give the same bytes, so every byte of the file is one the
    // codec maps both ways.
    EXPECT_EQ(EncodeWin1252(DecodeWin1252(bytes)), bytes);
}

// Checks each table line against the schema: the name is documented and listed once, the filter
// kind fits the table's columns, and the key column exists. The "$" flag, the excluded columns and
// the blob mode must also fit. Afterwards it checks that only Kladde_Verwaltung is missing and
// that references point to earlier lines.
TEST(ShippedTableList, NamesEveryTableOfTheSchemaOnceInReferenceOrderWithFittingFlags)
{
    const QStringList lines = LoadTextLines(SourcePath(QStringLiteral("data/Migration_Tabellen.txt")));
    EXPECT_EQ(DetectMigType(lines), mtKladde);
    const TSchemaDoc& doc = SchemaDoc();
    QStringList order;
    for (const QString& line : lines) {
        // Lines that IsTableLine rejects are skipped and take no place in the order.
        if (!IsTableLine(line))
            continue;
        const TTableLine t = TTableLine::Parse(line);
        SCOPED_TRACE(S(line));
        const TDocTable* table = doc.Table(t.TableName);
        ASSERT_TRUE(table) << "a table of the schema";
        EXPECT_EQ(S(t.TableName), S(table->Name)) << "written as the schema writes it";
        EXPECT_FALSE(order.contains(table->Name)) << "listed once";
        order << table->Name;

        // "I" is allowed only on Schueler, "S" needs a Schueler_ID column and "A" an Abschnitt_ID
        // column. A table with either column may not use "#".
        EXPECT_TRUE(QStringList({"#", "I", "S", "A"}).contains(t.FilterKind));
        EXPECT_EQ(t.FilterKind == QLatin1String("I"), table->Name == QLatin1String("Schueler"));
        if (t.FilterKind == QLatin1String("S")) {
            EXPECT_TRUE(table->Column(QStringLiteral("Schueler_ID")));
        }
        if (t.FilterKind == QLatin1String("A")) {
            EXPECT_TRUE(table->Column(QStringLiteral("Abschnitt_ID")));
        }
        // A table that belongs to a pupil follows the pupil selection.
        if (table->Column(QStringLiteral("Schueler_ID")) || table->Column(QStringLiteral("Abschnitt_ID"))) {
            EXPECT_NE(S(t.FilterKind), "#");
        }
        // "#" in the key position means no key column; any other value must name a column of the
        // table.
        if (t.KeyColumnOrHash() != QLatin1String("#")) {
            EXPECT_TRUE(table->Column(t.KeyColumnOrHash())) << "key column " << S(t.KeyColumnOrHash());
        }

        EXPECT_TRUE(t.ShowErrors()) << "failed rows show in the error list";

        // A "$" makes a SQLite destination, or an MSSQL one without a schema, leave those columns
        // out and number the rows itself, so that the references to them point elsewhere: it belongs
        // only to a column that a system other than Access numbers itself. An Access destination
        // leaves its counters out of the copy by itself, and the run maps the references to them.
        QStringList selfNumbered, counters, binaries;
        for (const TDocColumn& c : table->Columns) {
            if (NumberedOutsideAccess(doc, c.Type))
                selfNumbered << c.Name;
            if (c.Type == QLatin1String("Counter"))
                counters << c.Name;
            if (c.Type == QLatin1String("Binary"))
                binaries << c.Name;
        }
        EXPECT_EQ(t.IdentityFlag(), !selfNumbered.isEmpty()) << "\"$\" only where a destination numbers the rows";
        // The flag and the placeholder are stripped before splitting at ';'. An empty remainder
        // gives an empty list, not one empty name.
        const QString excluded = WithoutPlaceholder(WithoutIdentityFlag(t.ExclusionList()));
        const QStringList columns = excluded.isEmpty() ? QStringList() : excluded.split(u';');
        if (t.IdentityFlag()) {
            // With "$", the excluded columns must be exactly the self-numbered ones, in documented
            // order, compared as comma-joined text.
            EXPECT_EQ(S(columns.join(u',')), S(selfNumbered.join(u',')));
        } else {
            EXPECT_TRUE(columns.isEmpty()) << "no column is left out of the copy";
        }
        if (!counters.isEmpty()) {
            // A table with a Counter column must have the raw exclusion "#", leaving no column
            // out.
            EXPECT_EQ(S(t.ExclusionRaw), "#") << "every destination but Access takes the source's IDs";
        }
        // Blob mode must be set exactly when the table has a Binary column.
        EXPECT_EQ(t.BlobMode(), !binaries.isEmpty()) << "binary columns are copied through the dataset";
    }

    // Kladde_Verwaltung holds the destination's own schema version: it is neither emptied nor copied.
    QStringList missing;
    for (const QString& name : doc.TableNames())
        if (!order.contains(name))
            missing << name;
    EXPECT_EQ(S(missing.join(u' ')), "Kladde_Verwaltung");

    // References point upwards: a catalogue comes before the tables that refer to it.
    static const QRegularExpression reference(QStringLiteral(R"(\((\w+)\.(\w+)\))"));
    for (int i = 0; i < order.size(); ++i) {
        const TDocTable* table = doc.Table(order[i]);
        for (const TDocColumn& c : table->Columns)
            for (auto it = reference.globalMatch(c.Meaning); it.hasNext();) {
                const QString target = it.next().captured(1);
                // References of a table to itself, and to tables not in the list, impose no order.
                if (target != table->Name && order.contains(target)) {
                    EXPECT_LT(order.indexOf(target), i)
                        << S(table->Name) << "." << S(c.Name) << " refers to " << S(target);
                }
            }
    }
    // The two tables with Counter columns must come before the tables named after them.
    EXPECT_LT(order.indexOf(QStringLiteral("K_Datenschutz")), order.indexOf(QStringLiteral("SchuelerDatenschutz")));
    EXPECT_LT(order.indexOf(QStringLiteral("K_Ankreuzfloskeln")),
              order.indexOf(QStringLiteral("SchuelerAnkreuzfloskeln")));
}

} // namespace

namespace {

// Writes the script files Files (name -> text) into a scratch folder and builds an updater
// database from them with the build's kladde-updaterdb.
TProgramRun BuildUpdater(const QList<QPair<QString, QByteArray>>& Files, const QString& Out)
{
    // The output path comes first, then one path per script file in the order given.
    QStringList args = {Out};
    for (const auto& [name, text] : Files) {
        QFile f(ScratchDir() + u'/' + name);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        args << f.fileName();
    }
    return RunProgram(QStringLiteral("kladde-updaterdb"), args);
}

TEST(UpdaterDatabaseBuild, RefusesMalformedScriptFilesWithTheLineAtFault)
{
    const struct
    {
        const char* Name;
        QList<QPair<QString, QByteArray>> Files;
        const char* Message;
    } cases[] = {
        {"two statements",
         {{"All.sql", "--@ 1.0.0.1\nCREATE INDEX A ON T (X);\nCREATE INDEX B ON T (Y)\n"}},
         "All.sql:1: a script holds one statement only"},
        {"an empty script",
         {{"SQLite.sql", "--@ 1.0.0.1\n-- only a comment\n--@ 1.0.0.2\nSELECT 1\n"}},
         "SQLite.sql:1: the script is empty"},
        {"a version not above the one before",
         {{"MySQL.sql", "--@ 1.0.0.2\nSELECT 1\n--@ 1.0.0.2\nSELECT 2\n"}},
         "MySQL.sql:3: version 1.0.0.2 is not above"},
        {"three numbers", {{"MySQL.sql", "--@ 1.0.2\nSELECT 1\n"}}, "MySQL.sql:1: \"1.0.2\" is no version"},
        {"version zero, which never runs", {{"MySQL.sql", "--@ 0.0.0.0\nSELECT 1\n"}}, "is no version"},
        {"an unknown flag", {{"MySQL.sql", "--@ 1.0.0.1 skip\nSELECT 1\n"}}, "unknown flag"},
        {"text before the first script",
         {{"Firebird.sql", "SELECT 0\n--@ 1.0.0.1\nSELECT 1\n"}},
         "Firebird.sql:1: statement text before"},
        {"a file named after no database system", {{"Sybase.sql", "--@ 1.0.0.1\nSELECT 1\n"}}, "names no DBType"},
        {"a version of All again for one system",
         {{"All.sql", "--@ 1.0.0.1\nSELECT 1\n"}, {"Access.sql", "--@ 1.0.0.1\nSELECT 2\n"}},
         "Access.sql:1: version 1.0.0.1 also at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString out = ScratchDir() + QStringLiteral("/bad.db3");
        const TProgramRun run = BuildUpdater(c.Files, out);
        EXPECT_EQ(run.ExitCode, 1) << S(run.Err);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << S(run.Err);
        EXPECT_FALSE(QFile::exists(out)) << "nothing half-made is left";
        // Removes the case's scripts so that later cases and tests find no leftovers in the
        // scratch folder.
        for (const auto& f : c.Files)
            QFile::remove(ScratchDir() + u'/' + f.first);
    }
}

TEST(UpdaterDatabaseBuild, StoresEachScriptAsOneRowWithoutCommentsAndItsIgnoreFlag)
{
    const QString out = ScratchDir() + QStringLiteral("/ok.db3");
    const TProgramRun run = BuildUpdater(
        {{"SQLite.sql", "-- head\r\n--@ 1.0.0.1\r\nCREATE TABLE T (\r\n  -- the key\r\n  ID INTEGER\r\n);\r\n"
                        "--@ 1.0.1.0 ignore\r\nSELECT ';' AS X\r\n"},
         {"All.sql", "--@ 1.0.0.2\nINSERT INTO T (ID) VALUES (1)\n"}},
        out);
    ASSERT_EQ(run.ExitCode, 0) << S(run.Err);
    TUniConnection conn;
    conn.SetProviderName(QStringLiteral("SQLite"));
    conn.SetDatabase(out);
    conn.SetLoginPrompt(false);
    TUniQuery q(&conn);
    q.SetSQL(
        QStringLiteral("select ID, DBType, Version1||'.'||Version2||'.'||Version3||'.'||Version4 as V, SQLText, Ignore "
                       "from SQLData order by ID"));
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.FieldByName(QStringLiteral("ID")).AsString(),
                         q.FieldByName(QStringLiteral("DBType")).AsString(),
                         q.FieldByName(QStringLiteral("V")).AsString(),
                         q.FieldByName(QStringLiteral("SQLText")).AsString(),
                         q.FieldByName(QStringLiteral("Ignore")).AsString());
    // Rows are compared in ID order, with the "All" script first, followed by the SQLite scripts.
    EXPECT_EQ(S(rows.join(u'#')),
              "1|All|1.0.0.2|INSERT INTO T (ID) VALUES (1)|0#2|SQLite|1.0.0.1|CREATE TABLE T (\n  ID INTEGER\n)|0"
              "#3|SQLite|1.0.1.0|SELECT ';' AS X|1");
    TUniQuery settings(&conn);
    settings.SetSQL(QStringLiteral("select Key_, Value_I from App_Config_ order by Key_"));
    settings.Open();
    QStringList values;
    for (; !settings.Eof(); settings.Next())
        values << settings.FieldByName(QStringLiteral("Key_")).AsString() + u'='
                      + settings.FieldByName(QStringLiteral("Value_I")).AsString();
    EXPECT_EQ(S(values.join(u' ')), "Version1=1 Version2=0 Version3=1 Version4=0");
}

} // namespace
