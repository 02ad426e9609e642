#include "uSameDatabase.h"

#include "Platform.h"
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

int DefaultPort(TDBProviderType Type)
{
    switch (Type) {
    case dbpMSSQL:
        return 1433;
    case dbpFirebird:
        return 3050;
    case dbpOracle:
        return 1521;
    case dbpMySQL:
        return 3306;
    case dbpPostgreSQL:
        return 5432;
    case dbpAccess:
    case dbpSQLite:
    case dbpNexusDB:
    case dbpUndefined:
        break;
    }
    return 0;
}

int EffectivePort(const TKladdeConnector& Connector)
{
    return Connector.Port() > 0 ? Connector.Port() : DefaultPort(Connector.DBProviderType());
}

bool SameText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

bool NameSameDatabase(const TKladdeConnector& Source, const TKladdeConnector& Destination)
{
    const TDBProviderType type = Source.DBProviderType();
    if (type != Destination.DBProviderType() || type == dbpUndefined)
        return false;
    if (type == dbpAccess || type == dbpSQLite)
        return CanonicalPath(Source.Database()).compare(CanonicalPath(Destination.Database()),
                                                        FileNameCaseSensitivity()) == 0;
    return SameText(Source.Server(), Destination.Server()) && EffectivePort(Source) == EffectivePort(Destination)
           && SameText(Source.Database(), Destination.Database());
}
