// A run restricted by the pupil selection: every filter kind of the table list, on the sample school.

#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "TUniQuery.h"
#include "uSourceSelection.h"

#include <QFile>

namespace {

// Opens the query and returns the first field of the first row as a 64-bit integer. The tests use
// it for count(*) statements, so source and destination counts compare as qint64.
qint64 Scalar(TUniConnection& Conn, const QString& Sql)
{
    TUniQuery q(&Conn);
    q.SetSQL(Sql);
    q.Open();
    return q.Fields(0)->AsLargeInt();
}

// Gives the index of the selection state whose Text matches, or -1 when none does. The test passes
// that index on as a checked status item.
int StatusPosition(const QString& Text)
{
    const QList<TSelectionState> states = SelectionStates();
    for (int i = 0; i < states.size(); ++i)
        if (states[i].Text == Text)
            return i;
    return -1;
}

// Runs each test once per source database system; the destination is always SQLite.
class SelectionRun : public TRunTest, public ::testing::WithParamInterface<TDataTestDB>
{
};

TEST_P(SelectionRun, EachFilterKindCopiesTheRowsOfTheSelectedPupilsAndOtherKindsNone)
{
    // Uses a sample school of 30 pupils; KLADDE_ASSERT_DATABASE ends the test when that system is
    // not available.
    const TTestDatabase source = SampleDatabase(GetParam(), 30);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    // The shipped list, with the remarks given a filter kind that fits no selection.
    QFile shipped(BuildPath(QStringLiteral("bin/Migration_Tabellen.txt")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The shipped list is read as Latin-1 and split at CR LF, with empty lines dropped.
    QStringList lines = QString::fromLatin1(shipped.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.replaceInStrings(QStringLiteral("SchuelerBemerkungen;S;"), QStringLiteral("SchuelerBemerkungen;X;"));
    UseTableList(lines);
    // Only the "Aktiv" state is ticked; the check of CondSchueler below shows it becomes Status IN
    // (2), which the count queries reuse.
    FFront->Selection.StatusItems = {StatusPosition(QStringLiteral("Aktiv"))};
    QHash<QString, qint64> progressMax;
    // Each time the run lets events through while a table is being copied, the current progress
    // maximum is stored under that table's name, so the last value seen for each table remains.
    FFront->OnProcessMessages = [&] {
        if (!FFront->CurrentTable.isEmpty())
            progressMax[FFront->CurrentTable] = FFront->ProgressMax();
    };
    Migrate(source, destination);
    ASSERT_EQ(FRun->Stats().Outcome, roFinished);
    EXPECT_EQ(FRun->Selection().CondSchueler(), QStringLiteral("SELECT $T$.* FROM $T$ WHERE Schueler.Status IN (2)"));

    std::unique_ptr<TUniConnection> src = source.Open();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    const QString pupils = QStringLiteral("(select ID from Schueler where Status = 2)");
    // Each case counts, on the source, the rows the selection should yield: pupils directly,
    // guardians and sections through Schueler_ID, performance rows through their section, K_Fach
    // unfiltered, and remarks none.
    const struct
    {
        const char* Table;
        QString Selected;
    } cases[] = {
        {"Schueler", QStringLiteral("select count(*) from Schueler where Status = 2")},
        {"SchuelerErzieher", QStringLiteral("select count(*) from SchuelerErzieher where Schueler_ID in ") + pupils},
        {"SchuelerLernabschnittsdaten",
         QStringLiteral("select count(*) from SchuelerLernabschnittsdaten where Schueler_ID in ") + pupils},
        {"SchuelerLeistungsdaten",
         QStringLiteral("select count(*) from SchuelerLeistungsdaten where Abschnitt_ID in (select ID from "
                        "SchuelerLernabschnittsdaten where Schueler_ID in ")
             + pupils + u')'},
        {"K_Fach", QStringLiteral("select count(*) from K_Fach")},
        {"SchuelerBemerkungen", QStringLiteral("select count(*) from SchuelerBemerkungen where 1 = 0")},
    };
    const qint64 allPupils = Scalar(*src, QStringLiteral("select count(*) from Schueler"));
    // If every pupil were active, the filter would select everything and prove nothing.
    ASSERT_GT(allPupils, Scalar(*src, cases[0].Selected)) << "the sample needs pupils of other states";
    for (const auto& c : cases) {
        const QString table = QLatin1String(c.Table);
        const qint64 selected = Scalar(*src, c.Selected);
        EXPECT_EQ(Scalar(*dst, QStringLiteral("select count(*) from ") + table), selected) << c.Table;
        const TTableStats* stats = TableStats(table);
        ASSERT_NE(stats, nullptr) << c.Table;
        EXPECT_EQ(stats->Read, selected) << c.Table;
        // For a table whose selection yields no rows, Expected and the progress maximum are not
        // checked.
        if (selected > 0) {
            // The rows the selection really yields, not a guess.
            EXPECT_EQ(stats->Expected, selected) << c.Table;
            EXPECT_EQ(progressMax.value(table), selected) << c.Table;
        }
    }
    // The remarks are passed over although the source holds rows, so the empty destination table
    // comes from the X filter kind and not from an empty source.
    EXPECT_TRUE(TableStats(QStringLiteral("SchuelerBemerkungen"))->PassedOver);
    EXPECT_GT(Scalar(*src, QStringLiteral("select count(*) from SchuelerBemerkungen")), 0);
}

// The source systems, whose dialects count the rows of the selection's statements.
INSTANTIATE_TEST_SUITE_P(Sources, SelectionRun, ::testing::ValuesIn(AllDataTestDBs),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

} // namespace
