#pragma once

#include <QString>
#include <QStringList>

class TUniConnection;

// What the tests read back from a database through the access layer, and how they set one up.

// How QueryRows shows NULL.
inline const QString NullValue = QStringLiteral("<NULL>");

// Each row of the result of Sql as its values joined by "|".
QStringList QueryRows(TUniConnection& Conn, const QString& Sql);

// Sets Conn up for an SQLite file at Path that is created when it does not exist yet.
void UseNewSqliteFile(TUniConnection& Conn, const QString& Path);
