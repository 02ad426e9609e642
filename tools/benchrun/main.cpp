// Developer tool of make bench: measures one migration without a window and the destination's
// bulk limit on the same rows.
//   kladde-bench-run run SOURCE.kdbcfg DESTINATION.kdbcfg [--row-by-row]
//       prints "rows seconds peak-KiB exit-code" of the whole run (schema update, repairs,
//       deletion, copy), the program's own output going nowhere;
//   kladde-bench-run limit SOURCE.kdbcfg DESTINATION.kdbcfg TEMPFOLDER
//       brings the empty destination to the current schema, reads the rows of every listed table
//       of the source into memory and loads them the fastest way the destination takes them;
//       prints "rows seconds" of the loading alone;
//   kladde-bench-run schema DESTINATION.kdbcfg
//       brings an empty database to the current schema (for a sample generated into it).

#include "BulkLimit.h"
#include "dmodProviders.h"
#include "Exception.h"
#include "HeadlessRun.h"
#include "Platform.h"
#include "TCommandLine.h"
#include "TTableStats.h"
#include "TUniConnection.h"
#include "uDBUpdater.h"
#include "uKladdeConnector.h"
#include "uTableList.h"
#include "utils.h"

#include <QCoreApplication>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs Call with standard output and standard error sent nowhere.
template <typename T>
T Quietly(const std::function<T()>& Call)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1);
    const int err = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
    T result = Call();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    return result;
}

void UpdateSchema(TKladdeConnector& Connector)
{
    TdmProvider dm;
    dm.KladdeConnector()->SetDBProviderType(Connector.DBProviderType());
    dm.KladdeConnector()->SetConnection(Connector.Connection());
    TDBUpdater updater(AppDir() + PathDelim + QStringLiteral("Keytabs") + PathDelim + QStringLiteral("DBUpdater.db3"));
    updater.SetDMProvider(&dm);
    if (!updater.ExecuteUpdate(false))
        throw Exception(QStringLiteral("The schema update failed: ") + TDBUpdater::LastError());
}

QStringList ListedTables()
{
    QStringList tables;
    for (const QString& line : LoadTextLines(AppDir() + PathDelim + TableListFileName()))
        if (IsTableLine(line))
            tables << TTableLine::Parse(line).TableName;
    return tables;
}

void Connect(TKladdeConnector& Connector, const QString& File)
{
    Connector.SetConnectionFile(File);
    if (!Connector.Connect())
        throw Exception(File + QStringLiteral(": ") + Connector.ErrorMessage());
}

int Run(const QStringList& Args)
{
    TCommandLine line = TCommandLine::Parse({QStringLiteral("--source"), Args.value(1), QStringLiteral("--destination"),
                                             Args.value(2), QStringLiteral("--headless")});
    line.RowByRow = Args.contains(QStringLiteral("--row-by-row"));
    TRunStats stats;
    const int exitCode = Quietly<int>([&] { return RunHeadless(line, &stats); });
    std::printf("%lld %.2f %lld %d\n", stats.Totals().Written, stats.Seconds, PeakResidentKiB(), exitCode);
    return 0;
}

int Limit(const QStringList& Args)
{
    TUniConnection source;
    TUniConnection destination;
    TKladdeConnector sourceConnector(&source);
    TKladdeConnector destinationConnector(&destination);
    Connect(sourceConnector, Args.value(1));
    Connect(destinationConnector, Args.value(2));
    destination.SetAutoCommit(true);
    UpdateSchema(destinationConnector);
    const QList<TTableRows> rows = ReadAllRows(source, ListedTables());
    qint64 count = 0;
    for (const TTableRows& table : rows)
        count += table.Rows.size();
    destination.Disconnect();
    const double seconds = LoadBulk(destinationConnector.DBProviderType(), destination, rows, Args.value(3));
    std::printf("%lld %.2f\n", count, seconds);
    return 0;
}

int Schema(const QStringList& Args)
{
    TUniConnection destination;
    TKladdeConnector connector(&destination);
    Connect(connector, Args.value(1));
    UpdateSchema(connector);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("run") && args.size() >= 3)
            return Run(args);
        if (args.value(0) == QLatin1String("limit") && args.size() >= 4)
            return Limit(args);
        if (args.value(0) == QLatin1String("schema") && args.size() >= 2)
            return Schema(args);
    } catch (const Exception& E) {
        std::fprintf(stderr, "kladde-bench-run: %s\n", qPrintable(E.Message()));
        return 1;
    }
    std::fputs("usage: kladde-bench-run run SOURCE DESTINATION [--row-by-row] | limit SOURCE DESTINATION TEMPFOLDER | "
               "schema DESTINATION\n",
               stderr);
    return 2;
}
