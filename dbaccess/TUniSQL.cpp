/*
 * Runs one parameterised statement through its connection. SetSQL parses the text once and
 * rebuilds the parameters, and Execute binds the values in the order they occur.
 */
#include "TUniSQL.h"

#include "EUniError.h"
#include "TProviderSession.h"
#include "TUniConnection.h"

void TUniSQL::SetSQL(const QString& Value)
{
    FSQL = Value;
    FParsed = ParseParameters(Value);
    FParams.Rebuild(FParsed.Names);
}

void TUniSQL::Execute()
{
    if (!FConnection)
        throw EUniError(QStringLiteral("The command has no connection"));
    const TParsedSql& parsed = FParsed;
    QVector<QVariant> values;
    // Each occurrence gets its own value, so a name used twice is bound twice. A name with no
    // parameter binds null.
    for (const QString& name : parsed.Occurrences) {
        const TParam* p = FParams.FindParam(name);
        values << (p ? p->Value() : QVariant());
    }
    TProviderSession& session = FConnection->Session();
    FConnection->PrepareChange();
    FRowsAffected = session.Execute(parsed.Sql, values);
}
