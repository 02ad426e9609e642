/*
 * Derives a connection's format key and provider type from its provider name, and copies a
 * connection's settings into a TDBInfo. It also keeps one program-wide TDBInfo pointer, which
 * SetDBInfo swaps and DBInfo reads.
 */
#include "uGetDBFormat_Unidac.h"

#include "TDBSystem.h"
#include "TUniConnection.h"

namespace {

// Never deleted here: SetDBInfo hands back the previous pointer for the caller to restore or free.
TDBInfo* ProgramDBInfo = nullptr;

} // namespace

QString GetDBFormat(const TUniConnection* AConnection)
{
    if (!AConnection)
        return QString();
    return DBSystem(ProviderTypeOfProviderName(AConnection->ProviderName())).FormatKey;
}

TDBProviderType GetDBProviderType(const TUniConnection* AConnection)
{
    const TDBProviderType type = AConnection ? ProviderTypeOfProviderName(AConnection->ProviderName()) : dbpUndefined;
    // An unknown provider name or a null connection falls back to Access.
    return type == dbpUndefined ? dbpAccess : type;
}

void TDBInfo::SetConnection(TUniConnection* AConnection)
{
    FConn = AConnection;
    FDBFormat = GetDBFormat(AConnection);
    FDBProviderType = GetDBProviderType(AConnection);
    FDBName = AConnection ? AConnection->Database() : QString();
    FDBServer = AConnection ? AConnection->Server() : QString();
    FDBPassword = AConnection ? AConnection->Password() : QString();
    FDBUser = AConnection ? AConnection->Username() : QString();
    FDBPort = AConnection ? AConnection->Port() : 0;
}

TDBInfo* DBInfo()
{
    return ProgramDBInfo;
}

TDBInfo* SetDBInfo(TDBInfo* Value)
{
    TDBInfo* previous = ProgramDBInfo;
    ProgramDBInfo = Value;
    return previous;
}
