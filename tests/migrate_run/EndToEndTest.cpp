// Whole migrations of a generated sample school between the database systems here, compared row
// by row with their source afterwards.

#include "CopyComparison.h"
#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "TUniQuery.h"
#include "uTableList.h"

#include <functional>

#include <QRegularExpression>

namespace {

// Converts QString for gtest's stream messages.
std::string S(const QString& Text)
{
    return Text.toStdString();
}

struct TSystemPair
{
    TDataTestDB Source;
    TDataTestDB Destination;
};

// Names each instance from its two systems joined by "To".
std::string PairName(const ::testing::TestParamInfo<TSystemPair>& Info)
{
    return DataTestDBName(Info.param.Source) + "To" + DataTestDBName(Info.param.Destination);
}

class EndToEnd : public TRunTest, public ::testing::WithParamInterface<TSystemPair>
{
};

TEST_P(EndToEnd, EveryTableArrivesAsTheRunWritesItAndEveryMissingRowIsListed)
{
    const TTestDatabase source = SampleDatabase(GetParam().Source, 40);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(GetParam().Destination);
    KLADDE_ASSERT_DATABASE(destination);

    Migrate(source, destination);
    // An assertion rather than an expectation, so a run that did not finish prints its messages
    // and skips the table checks that follow.
    ASSERT_EQ(FRun->Stats().Outcome, roFinished) << S(FFront->MessageTexts().join(u'\n'));
    // The front end must show exactly these three messages in this order, and no others.
    EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("Verbindungsaufbau erfolgreich"),
                                                   QStringLiteral("Daten in Zieldatenbank werden zuvor gelöscht"),
                                                   QStringLiteral("Migration beendet")}));
    EXPECT_TRUE(FFront->WindowClosed);

    std::unique_ptr<TUniConnection> src = source.Open();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    // Joined once here and reused only by the table list loop further down.
    const QString errors = FRun->ErrorList().join(u'\n');
    for (const QString& line : FRun->TblList()) {
        // Only table lines of the run's table list are compared; the other lines are skipped.
        if (!IsTableLine(line))
            continue;
        const TTableLine tableLine = TTableLine::Parse(line);
        const QString table = tableLine.TableName;
        // Firebird destinations and blob-mode tables count as dataset copies and every other table
        // as a statement copy, which selects the value rules CompareTable applies.
        const TCopyMode mode = destination.Kind == tdbFirebird || tableLine.BlobMode() ? cmDataset : cmStatement;
        const TTableComparison comparison = CompareTable(*src, *dst, table, mode);
        // Prints at most the first 20 differences per table.
        EXPECT_TRUE(comparison.Differences.isEmpty()) << S(comparison.Differences.mid(0, 20).join(u'\n'));

        const TTableStats* stats = TableStats(table);
        ASSERT_NE(stats, nullptr) << S(table);
        // Rows read must equal the source's row count and split exactly into written and failed.
        // Every failure must appear in the error list, and the number listed must equal the rows
        // missing from the destination.
        EXPECT_EQ(stats->Read, CountRows(*src, table)) << S(table);
        EXPECT_EQ(stats->Read, stats->Written + stats->Failed()) << S(table);
        EXPECT_EQ(stats->FailedListed, comparison.Missing.size()) << S(table) << ": " << S(errors);
        EXPECT_EQ(stats->FailedUnlisted, 0) << S(table);
    }
}

// Four source and destination pairs, each run as its own named test.
INSTANTIATE_TEST_SUITE_P(Systems, EndToEnd,
                         ::testing::Values(TSystemPair{tdbSQLite, tdbSQLite}, TSystemPair{tdbSQLite, tdbMariaDB},
                                           TSystemPair{tdbMariaDB, tdbFirebird}, TSystemPair{tdbFirebird, tdbSQLite}),
                         PairName);

// One record of the error list of a Kladde run: the pupil line (empty when there is none) and the
// table line.
struct TErrorRecord
{
    QString Pupil;
    QString TableLine;
};

// Lines gather into TableLine until an empty line closes the record. A line of 71 dashes moves
// what was gathered so far into Pupil, so pupil line, dashes, "T: msg" and an empty line give
// Pupil set to the pupil line and TableLine "T: msg". Without dashes, Pupil stays empty. Several
// lines are joined with no separator, and lines after the last empty line are dropped.
QList<TErrorRecord> ErrorRecords(const QStringList& Lines)
{
    const QString dashes(71, u'-');
    QList<TErrorRecord> records;
    TErrorRecord record;
    for (const QString& line : Lines) {
        if (line.isEmpty()) {
            records << record;
            record = TErrorRecord();
        } else if (line == dashes) {
            record.Pupil = record.TableLine;
            record.TableLine.clear();
        } else {
            record.TableLine += line;
        }
    }
    return records;
}

// The pupil line the error list shows for a row of Table with key Key in the source.
QString ExpectedPupilLine(TUniConnection& Source, const QString& Table, const QString& Key)
{
    // Key holds the key values joined by '/' in key-column order; each value goes into the
    // condition as it stands, without quoting.
    const QStringList keyColumns = SchemaDoc().Table(Table)->KeyColumns();
    const QStringList keyValues = Key.split(u'/');
    QStringList condition;
    for (int i = 0; i < keyColumns.size(); ++i)
        condition << keyColumns[i] + QStringLiteral(" = ") + keyValues.value(i);
    TUniQuery row(&Source);
    row.SetSQL(QStringLiteral("select * from %1 where %2").arg(Table, condition.join(QStringLiteral(" and "))));
    row.Open();
    TUniQuery pupil(&Source);
    // A direct pupil reference is preferred over a section reference. A row with neither yields an
    // empty string, which matches a record that has no pupil line.
    if (const TField* id = row.FindField(QStringLiteral("Schueler_ID"))) {
        pupil.SetSQL(QStringLiteral("select Name, Vorname, Klasse from Schueler where ID = %1").arg(id->AsString()));
        pupil.Open();
        return QStringLiteral("Name: %1, %2, Klasse: %3")
            .arg(pupil.Fields(0)->AsString(), pupil.Fields(1)->AsString(), pupil.Fields(2)->AsString());
    }
    if (const TField* section = row.FindField(QStringLiteral("Abschnitt_ID"))) {
        pupil.SetSQL(QStringLiteral("select S.Name, S.Vorname, S.Klasse, A.Jahr, A.Abschnitt from Schueler S, "
                                    "SchuelerLernabschnittsdaten A where A.ID = %1 and S.ID = A.Schueler_ID")
                         .arg(section->AsString()));
        pupil.Open();
        return QStringLiteral("Name: %1, %2, Klasse: %3, Jahr: %4, Abschnitt: %5")
            .arg(pupil.Fields(0)->AsString(), pupil.Fields(1)->AsString(), pupil.Fields(2)->AsString(),
                 pupil.Fields(3)->AsString(), pupil.Fields(4)->AsString());
    }
    return QString();
}

class RefusedRows : public TRunTest
{
protected:
    // Runs the sample school into Destination, then checks every table: the rows the destination
    // refused are the only ones missing, each with its record in the error list (pupil line and
    // Message as its text), and all else arrived as written. Returns the number of refused rows.
    // Same wraps a message of the error list into the form Message gives (the database may word the
    // same refusal in more than one way).
    qint64 MigrateAndCheck(const TTestDatabase& Source, const TTestDatabase& Destination,
                           const std::function<QString(const QString& Table, const QString& Key)>& Message,
                           const std::function<QString(const QString& Listed)>& Same = {})
    {
        Migrate(Source, Destination);
        EXPECT_EQ(FRun->Stats().Outcome, roFinished);
        const TRunStats stats = FRun->Stats();
        const QStringList tableList = FRun->TblList();
        const QList<TErrorRecord> records = ErrorRecords(FRun->ErrorList());
        // The run's connections go first, so that nothing of theirs can hold up the reading.
        FRun.reset();
        std::unique_ptr<TUniConnection> src = Source.Open();
        std::unique_ptr<TUniConnection> dst = Destination.Open();
        qint64 refused = 0;
        for (const QString& line : tableList) {
            if (!IsTableLine(line))
                continue;
            const TTableLine tableLine = TTableLine::Parse(line);
            const QString table = tableLine.TableName;
            const TCopyMode mode = Destination.Kind == tdbFirebird || tableLine.BlobMode() ? cmDataset : cmStatement;
            const TTableComparison comparison = CompareTable(*src, *dst, table, mode);
            EXPECT_TRUE(comparison.Differences.isEmpty()) << S(comparison.Differences.mid(0, 10).join(u'\n'));
            QStringList expected;
            for (const QString& key : comparison.Missing)
                expected << ExpectedPupilLine(*src, table, key) + u'|' + table + QStringLiteral(": ")
                                + Message(table, key);
            QStringList listed;
            for (const TErrorRecord& record : records)
                if (record.TableLine.startsWith(table + QStringLiteral(": ")))
                    listed << record.Pupil + u'|' + (Same ? Same(record.TableLine) : record.TableLine);
            // Sorted because neither the missing keys nor the error records follow a fixed order.
            expected.sort();
            listed.sort();
            EXPECT_EQ(listed, expected) << S(table);
            for (const TTableStats& tableStats : stats.Tables) {
                if (tableStats.TableName == table) {
                    EXPECT_EQ(tableStats.FailedListed, comparison.Missing.size()) << S(table);
                }
            }
            refused += comparison.Missing.size();
        }
        // Every error record has to account for a missing row, so no refusal is listed twice and
        // none belongs to a row that arrived.
        EXPECT_EQ(records.size(), refused);
        return refused;
    }
};

TEST_F(RefusedRows, ValuesTooLongAndDuplicateKeysAreListedWithTheirPupilAndAreTheOnlyRowsMissing)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 30);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(tdbMariaDB);
    KLADDE_ASSERT_DATABASE(destination);
    // After the schema update the destination is narrowed: Name holds six characters, and a unique
    // index allows one section per pupil, so a pupil's further sections are refused.
    UpdateSchema(destination);
    {
        std::unique_ptr<TUniConnection> dst = destination.Open();
        dst->ExecSQL(QStringLiteral("alter table SchuelerErzieher modify Name varchar(6)"));
        dst->ExecSQL(QStringLiteral("create unique index IX_Einmal on SchuelerLernabschnittsdaten (Schueler_ID)"));
    }
    std::unique_ptr<TUniConnection> src = source.Open();
    // SchuelerErzieher rows fail on length; any other missing row is a duplicate whose message
    // quotes its Schueler_ID, which is looked up in the source.
    const qint64 refused = MigrateAndCheck(source, destination, [&](const QString& Table, const QString& Key) {
        if (Table == QLatin1String("SchuelerErzieher"))
            return QStringLiteral("Data too long for column 'Name' at row 1");
        TUniQuery q(src.get());
        q.SetSQL(QStringLiteral("select Schueler_ID from SchuelerLernabschnittsdaten where ID = ") + Key);
        q.Open();
        return QStringLiteral("Duplicate entry '%1' for key 'IX_Einmal'").arg(q.Fields(0)->AsString());
    });
    // The sample has to produce more than 30 refusals for the check to mean anything.
    EXPECT_GT(refused, 30);
}

TEST_F(RefusedRows, LettersTheFirebirdCharacterSetLacksAreListedWithTheirPupil)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 20);
    KLADDE_ASSERT_DATABASE(source);
    // A character set that every Firebird server has, and that lacks the umlauts.
    const TTestDatabase destination = FirebirdDatabase(QStringLiteral("ASCII"));
    KLADDE_ASSERT_DATABASE(destination);
    UpdateSchema(destination);
    const QString varcharMessage = QStringLiteral("arithmetic exception, numeric overflow, or string truncation - "
                                                  "Cannot transliterate character between character sets");
    const QString memoMessage = QStringLiteral("Cannot transliterate character between character sets");
    const qint64 refused = MigrateAndCheck(
        source, destination, [&](const QString&, const QString&) { return varcharMessage; },
        // A memo is refused in fewer words.
        [&](const QString& Listed) {
            return Listed.endsWith(QStringLiteral(": ") + memoMessage)
                       ? QString(Listed).replace(memoMessage, varcharMessage)
                       : Listed;
        });
    EXPECT_GT(refused, 0);
}

} // namespace
