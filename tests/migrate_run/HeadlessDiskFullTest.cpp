// The program without a window when the destination's disk runs full: an SQLite destination on a
// small file system of its own. The run must end, say what happened, count as written exactly the
// rows the file kept, and copy everything once there is room.

#include "HeadlessTestSupport.h"
#include "SchemaTestSupport.h"
#include "ScratchDir.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// 20000 rows with a 200-character Name come to about 4 million bytes of text alone, more than the
// 2m file system can hold, but within the 64m it is later grown to.
constexpr qint64 SourceRows = 20000;

// Merges stdout and stderr and waits at most 60 seconds. It reports success only when the tool
// finished normally with exit code 0, and Output is filled in either case.
bool RunTool(const QString& Program, const QStringList& Arguments, QString& Output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(Program, Arguments);
    const bool ended = tool.waitForFinished(60000);
    Output = QString::fromUtf8(tool.readAll()).trimmed();
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

class HeadlessDiskFull : public THeadlessTest
{
protected:
    void TearDown() override
    {
        // Unmounts only what this test mounted, before the base class tears down, and ignores the
        // result.
        if (!FMount.isEmpty()) {
            QString output;
            RunTool(QStringLiteral("umount"), {FMount}, output);
        }
        THeadlessTest::TearDown();
    }

    // Mounts a file system of Size ("2m") at a new folder; skips the test when that is not allowed.
    void MountSmallFileSystem(const QString& Size)
    {
        const QString folder = ScratchDir() + QStringLiteral("/klein");
        ASSERT_TRUE(QDir().mkpath(folder));
        QString output;
        if (!RunTool(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=") + Size, QStringLiteral("tmpfs"), folder},
                     output))
            GTEST_SKIP() << "a small file system cannot be mounted here (mount -t tmpfs needs root): " << S(output);
        FMount = folder;
    }

    QString FMount;
};

TEST_F(HeadlessDiskFull, TheRunEndsSaysWhyAndCountsWhatTheFileKept)
{
    const TTestDatabase source = DatabaseWith(
        tdbSQLite,
        {QStringLiteral("create table T (ID integer primary key, Name varchar(200))"),
         QStringLiteral("insert into T with recursive n(i) as (select 1 union all select i + 1 from n where i < ")
             + QString::number(SourceRows) + QStringLiteral(") select i, printf('%200d', i) from n")});
    KLADDE_ASSERT_DATABASE(source);
    MountSmallFileSystem(QStringLiteral("2m"));
    // Stops on a skip or a failed mkpath from the helper, neither of which would end the test on
    // its own.
    if (IsSkipped() || HasFatalFailure())
        return;
    // The destination file lies on the small file system.
    const TTestDatabase made =
        DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key, Name varchar(200))")});
    // Keeps the made table but gives the destination its own settings, pointing at a copy of the
    // file on the small file system. A config file is written from those settings for the program
    // to read.
    TTestDatabase destination = made;
    destination.Settings = std::make_shared<TUniConnection>();
    CopyConnectionSettings(*made.Settings, *destination.Settings);
    destination.Settings->SetDatabase(FMount + QStringLiteral("/ziel.sqlite"));
    ASSERT_TRUE(QFile::copy(made.Settings->Database(), destination.Settings->Database()));
    destination.ConfigFile = ScratchDir() + QStringLiteral("/ziel-klein.kdbcfg");
    WriteConfigFile(destination.ConfigFile, *destination.Settings);
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), {QStringLiteral("T;#;+;ID;#;")});

    const TRunResult run = RunProgram(Unattended(source, destination));
    ASSERT_FALSE(run.Hung) << S(run.Err);
    // Exit code 1 stands for a run that ended without writing every row.
    EXPECT_EQ(run.ExitCode, 1) << S(run.Err) << S(run.Out);
    std::unique_ptr<TUniConnection> dst = destination.Open();
    const qint64 kept = CountRows(*dst, QStringLiteral("T"));
    // Closes the connection before the log is read and the program runs again.
    dst.reset();
    EXPECT_LT(kept, SourceRows);
    const QStringList row = SummaryRows(run.Out).value(QStringLiteral("T"));
    // Field 0 must equal the source rows, fields 1 and 2 the rows the file kept, and fields 3 and
    // 4 together the rows that were not kept.
    ASSERT_EQ(row.size(), 6) << S(run.Out);
    EXPECT_EQ(row[0], QString::number(SourceRows)) << S(run.Out);
    EXPECT_EQ(row[1], QString::number(kept)) << S(run.Out);
    EXPECT_EQ(row[2], QString::number(kept)) << S(run.Out);
    EXPECT_EQ(row[3].toLongLong() + row[4].toLongLong(), SourceRows - kept) << S(run.Out);
    EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Ergebnis: nicht alle Zeilen geschrieben\n"))) << S(run.Out);
    QFile log(FAppFolder + QStringLiteral("/Migrationsfehler.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("T: database or disk is full")) << S(run.Err);

    QString output;
    // Grows the same mount to 64m in place, so the file stays where it is for the second run.
    ASSERT_TRUE(
        RunTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=64m"), FMount}, output))
        << S(output);
    const TRunResult again = RunProgram(Unattended(source, destination));
    EXPECT_EQ(again.ExitCode, 0) << S(again.Err) << S(again.Out);
    dst = destination.Open();
    // The second run over the same destination must end with all 20000 rows.
    EXPECT_EQ(CountRows(*dst, QStringLiteral("T")), SourceRows);
}

} // namespace
