/*
 * Reads query results back as comparable text rows and points a connection at an SQLite file that
 * is created when missing.
 */
#include "DatabaseTestSupport.h"

#include "TUniConnection.h"
#include "TUniQuery.h"

QStringList QueryRows(TUniConnection& Conn, const QString& Sql)
{
    TUniQuery q(&Conn);
    q.SetSQL(Sql);
    QStringList rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i)->IsNull() ? NullValue : q.Fields(i)->AsString());
        rows << values.join(u'|');
    }
    return rows;
}

void UseNewSqliteFile(TUniConnection& Conn, const QString& Path)
{
    Conn.SetProviderName(QStringLiteral("SQLite"));
    Conn.SetDatabase(Path);
    Conn.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
}
