// kladde-accessread <Access file> <SQLite file>: reads the Access file into the new SQLite file
// for the Access provider, in a process of its own: libmdb trusts the file it reads, and on a
// damaged one it may crash, loop or take all memory. Here that ends this process only, under a
// memory limit, while the program that started it watches the progress and reports the file.
//
// Standard output is the channel to that program: a '.' for each step of progress and, on
// failure, a line "!<error code>\t<message>". Whatever libmdb prints goes to standard error.

#include "EUniError.h"
#include "TAccessImporter.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The address space this process may take: far more than the largest Access file (2 GB) needs
// row by row, small enough to end a runaway allocation early.
constexpr rlim_t MemoryLimit = rlim_t(1) << 30;

// A limit on memory, no core file from a crash on a damaged file, and an end together with the
// program that started this one (which may end at once on Ctrl+C).
void LimitResources()
{
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const rlimit Memory{MemoryLimit, MemoryLimit};
    setrlimit(RLIMIT_AS, &Memory);
    const rlimit NoCore{0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);
}

// The channel to the starting program: standard output as it was; from now on libmdb's own
// printing to standard output lands on standard error.
FILE* TakeChannel()
{
    FILE* Channel = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return Channel;
}

void Report(FILE* Channel, const EUniError& Error)
{
    const QByteArray Message = Error.Message().toUtf8();
    std::fprintf(Channel, "\n!%d\t%s\n", Error.ErrorCode(), Message.constData());
    std::fflush(Channel);
}

} // namespace

int main(int argc, char** argv)
{
    LimitResources();
    FILE* Channel = TakeChannel();
    if (argc != 3 || !Channel)
        return 2;
    const QString AccessPath = QString::fromLocal8Bit(argv[1]);
    sqlite3* Db = nullptr;
    if (sqlite3_open_v2(argv[2], &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Report(Channel, EUniError(QString::fromUtf8(sqlite3_errmsg(Db)) + QStringLiteral(": ")
                                  + QString::fromLocal8Bit(argv[2])));
        sqlite3_close(Db);
        return 1;
    }
    int Result = 0;
    try {
        ImportAccessFile(AccessPath, Db, [Channel] {
            std::fputc('.', Channel);
            std::fflush(Channel);
        });
    } catch (const EUniError& Error) {
        Report(Channel, Error);
        Result = 1;
    }
    if (sqlite3_close(Db) != SQLITE_OK && Result == 0) {
        Report(Channel, EUniError(QString::fromUtf8(sqlite3_errmsg(Db))));
        Result = 1;
    }
    return Result;
}
