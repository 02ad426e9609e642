/*
 * Serves an Access file as a read-only SQLite session over a temporary copy that the reader
 * process makes. Any change made through Execute is refused with an error naming the Access file.
 */
#include "TAccessFileSession.h"

#include "AccessReaderProcess.h"
#include "EUniError.h"

#include <QFileInfo>

TAccessFileCopy::TAccessFileCopy(const QString& AccessPath) : FAccessPath(AccessPath)
{
    if (AccessPath.isEmpty())
        throw EUniError(QStringLiteral("No Access database file given"));
    if (!QFileInfo::exists(AccessPath))
        throw EUniError(QStringLiteral("The database file \"%1\" does not exist").arg(AccessPath));
    if (!FDir.isValid())
        throw EUniError(QStringLiteral("No temporary folder for reading %1: %2").arg(AccessPath, FDir.errorString()));
    // The copy is made inside the constructor, so a file that cannot be read throws before any
    // session exists.
    ReadAccessFileCopy(AccessPath, CopyPath());
}

TAccessFileSession::TAccessFileSession(const TConnectionSettings& Settings)
    : TAccessFileCopy(Settings.Database), TSQLiteSession(TReadOnlyFile{CopyPath(), Settings.Database})
{
}

qint64 TAccessFileSession::Execute(const QString& Sql, const QVector<QVariant>& Params)
{
    throw EUniError(
        QStringLiteral("Access files can only be read on this system; the change was not made to %1").arg(FAccessPath));
}
