// Damaged Access files: the reader program meets them, the connection reports the file.

#include "AccessFixtures.h"
#include "EUniError.h"
#include "QtPrinters.h"
#include "ScratchDir.h"
#include "TUniConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qint64 PageSize = 4096;

QByteArray Fixture(const QString& Name)
{
    QFile File(FixtureDir + Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << qPrintable(File.fileName());
    return File.readAll();
}

// The Access 2000 fixture with the byte at Offset (expected to be From) set to To.
QByteArray Flipped(qint64 Offset, char From, char To)
{
    QByteArray Data = Fixture(QStringLiteral("DateTestDatabase.mdb"));
    EXPECT_EQ(Data.at(Offset), From) << "at " << Offset;
    Data[Offset] = To;
    return Data;
}

// Points TMPDIR at an empty folder while it lives, so that a test sees what is left there.
class TTempFolder
{
public:
    TTempFolder() : FPrevious(qgetenv("TMPDIR")), FPath(ScratchDir()) { qputenv("TMPDIR", FPath.toLocal8Bit()); }
    ~TTempFolder() { qputenv("TMPDIR", FPrevious); }
    QStringList Entries() const
    {
        return QDir(FPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QByteArray FPrevious;
    QString FPath;
};

TEST(AccessDamagedFile, FailsNamingTheFileAndLeavesNoTemporaryFiles)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QByteArray Mdb = Fixture(QStringLiteral("DateTestDatabase.mdb"));
    const QByteArray Accdb = Fixture(QStringLiteral("ASampleDatabase.accdb"));
    const QString Damaged = QStringLiteral("Datei ist beschädigt");
    const struct
    {
        const char* Name;
        QByteArray Data;
        QString Reason;
    } Cases[] = {
        // Page 17 holds the catalog's rows, page 2 the catalog's table definition. libmdb
        // allocates without end on the first, crashes on the second; on the third it loops.
        {"catalog-row-length.mdb", Flipped(17 * PageSize + 1443, '\x16', '\0'), Damaged},
        {"catalog-column-count.mdb", Flipped(2 * PageSize + 55, '\0', '\xff'), Damaged},
        {"catalog-row-offset.mdb", Flipped(17 * PageSize + 1417, '\x1a', '\0'),
         QStringLiteral("Datei ist beschädigt (kein Fortschritt beim Lesen seit 10 Sekunden)")},
        // libmdb would read the missing pages as whatever its buffer held before.
        {"cut-at-page.mdb", Mdb.left(30 * PageSize), QStringLiteral("Datei ist unvollständig")},
        {"cut-at-page.accdb", Accdb.left(60 * PageSize), QStringLiteral("Datei ist unvollständig")},
        {"cut-in-page.mdb", Mdb.left(30 * PageSize + 1000), QStringLiteral("Datei ist unvollständig")},
        {"empty.mdb", QByteArray(), QStringLiteral("keine Access-Datenbank")},
        {"notes.mdb", QByteArray("Dies ist eine Textdatei.\r\n"), QStringLiteral("keine Access-Datenbank")},
    };
    for (const auto& Case : Cases) {
        const QString Path = Dir.filePath(QString::fromLatin1(Case.Name));
        SCOPED_TRACE(qPrintable(Path));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Case.Data);
        File.close();

        const TTempFolder Temp;
        TUniConnection Conn;
        Conn.SetProviderName(QStringLiteral("Access"));
        Conn.SetDatabase(Path);
        Conn.SetLoginPrompt(false);
        try {
            Conn.Connect();
            ADD_FAILURE() << "no error";
        } catch (const EUniError& E) {
            EXPECT_EQ(E.Message(),
                      QStringLiteral("Access-Datei kann nicht gelesen werden: %1: %2").arg(Path, Case.Reason));
        }
        EXPECT_FALSE(Conn.Connected());
        EXPECT_EQ(Temp.Entries(), QStringList());
    }
}

} // namespace
