// Whole migrations of a generated sample school between the database systems here, compared row
// by row with their source afterwards.

#include "CopyComparison.h"
#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "uTableList.h"

#include <QRegularExpression>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

struct TSystemPair
{
    TDataTestDB Source;
    TDataTestDB Destination;
};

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
    ASSERT_EQ(FRun->Stats().Outcome, roFinished) << S(FFront->MessageTexts().join(u'\n'));
    EXPECT_EQ(FFront->MessageTexts(),
              QStringList({QStringLiteral("Verbindungsaufbau erfolgreich"),
                           QStringLiteral("Daten in Zieldatenbank werden zuvor gelöscht"),
                           QStringLiteral("Migration beendet")}));
    EXPECT_TRUE(FFront->WindowClosed);

    std::unique_ptr<TUniConnection> src = source.Open();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    const QString errors = FRun->ErrorList().join(u'\n');
    for (const QString& line : FRun->TblList()) {
        if (!IsTableLine(line))
            continue;
        const TTableLine tableLine = TTableLine::Parse(line);
        const QString table = tableLine.TableName;
        const TCopyMode mode =
            destination.Kind == tdbFirebird || tableLine.BlobMode() ? cmDataset : cmStatement;
        const TTableComparison comparison = CompareTable(*src, *dst, table, mode);
        EXPECT_TRUE(comparison.Differences.isEmpty()) << S(comparison.Differences.mid(0, 20).join(u'\n'));

        const TTableStats* stats = TableStats(table);
        ASSERT_NE(stats, nullptr) << S(table);
        EXPECT_EQ(stats->Read, CountRows(*src, table)) << S(table);
        EXPECT_EQ(stats->Read, stats->Written + stats->Failed()) << S(table);
        EXPECT_EQ(stats->FailedListed, comparison.Missing.size()) << S(table) << ": " << S(errors);
        EXPECT_EQ(stats->FailedUnlisted, 0) << S(table);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, EndToEnd,
                         ::testing::Values(TSystemPair{tdbSQLite, tdbSQLite}, TSystemPair{tdbSQLite, tdbMariaDB},
                                           TSystemPair{tdbMariaDB, tdbFirebird},
                                           TSystemPair{tdbFirebird, tdbSQLite}),
                         PairName);

} // namespace
