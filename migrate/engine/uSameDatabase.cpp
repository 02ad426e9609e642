/*
 * Compares two connectors after normalising each side: file paths through their canonical form,
 * ports through the system's default, and server and database names without letter case.
 * NameSameDatabase uses the provider's FileDatabase flag to choose between the file comparison and
 * the server comparison.
 */
#include "uSameDatabase.h"

#include "Platform.h"
#include "TDBSystem.h"
#include "uKladdeConnector.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path that names File however it is written: through links and "..", or, for a file that
// does not exist, the cleaned absolute path.
QString CanonicalPath(const QString& File)
{
    const QFileInfo info(File);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

int EffectivePort(const TKladdeConnector& Connector)
{
    // A port of 0 or below falls back to the system's default, so 0 on one side and the default
    // written out on the other compare equal.
    return Connector.Port() > 0 ? Connector.Port() : DBSystem(Connector.DBProviderType()).DefaultPort;
}

bool SameText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

bool NameSameDatabase(const TKladdeConnector& Source, const TKladdeConnector& Destination)
{
    const TDBProviderType type = Source.DBProviderType();
    // Without the dbpUndefined test, two unconfigured connectors would count as the same database.
    if (type != Destination.DBProviderType() || type == dbpUndefined)
        return false;
    if (DBSystem(type).FileDatabase)
        return CanonicalPath(Source.Database())
                   .compare(CanonicalPath(Destination.Database()), FileNameCaseSensitivity())
               == 0;
    return SameText(Source.Server(), Destination.Server()) && EffectivePort(Source) == EffectivePort(Destination)
           && SameText(Source.Database(), Destination.Database());
}
