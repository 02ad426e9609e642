/*
 * Builds the ODBC connect string for each kind of ODBC session, opens the connection with Qt's
 * QODBC driver, and maps the column types that driver reports to the layer's field types.
 * ConnectString joins Braced values into the string that the constructor hands to the database.
 * SQL Server and generic connections get a login timeout; Access files open without one. FKind is
 * set once in the constructor and later decides whether TransactionEndedByServer asks the server
 * at all.
 */
#include "TOdbcSession.h"

#include "ConnectTimeout.h"
#include "TDBSystem.h"

#include <QFileInfo>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The ODBC driver names of this platform.
QString SqlServerDriver()
{
#ifdef Q_OS_WIN
    return QStringLiteral("SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

// Wraps Value in braces and doubles each closing brace, so a semicolon or brace in a password or
// path stays inside the attribute: "a}b;c" becomes "{a}}b;c}".
QString Braced(const QString& Value)
{
    QString v = Value;
    return QLatin1Char('{') + v.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

// The attributes depend on Kind and platform; a generic connection's Database is already the whole
// connect string and passes through untouched.
QString ConnectString(TOdbcSession::TKind Kind, const TConnectionSettings& S)
{
    switch (Kind) {
    case TOdbcSession::okSqlServer: {
        QString server = S.Server;
#ifdef Q_OS_WIN
        // On Windows the port rides in the SERVER value after a comma ("host,5000"); elsewhere it
        // gets a PORT attribute of its own, which falls back to the default SQL Server port when
        // Port is zero or less.
        if (S.Port > 0)
            server += QStringLiteral(",%1").arg(S.Port);
#endif
        QString text = QStringLiteral("DRIVER=%1;SERVER=%2;").arg(Braced(SqlServerDriver()), Braced(server));
#ifndef Q_OS_WIN
        text += QStringLiteral("PORT=%1;TDS_Version=7.4;ClientCharset=UTF-8;")
                    .arg(S.Port > 0 ? S.Port : DBSystem(dbpMSSQL).DefaultPort);
#endif
        text += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;")
                    .arg(Braced(S.Database), Braced(S.Username), Braced(S.Password));
        return text;
    }
    case TOdbcSession::okAccess:
        return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=%1;UID=%2;PWD=%3;")
            .arg(Braced(S.Database), Braced(S.Username), Braced(S.Password));
    case TOdbcSession::okGeneric: return S.Database;
    }
    // Reached only for a Kind outside the three enumerators, which is then treated like a generic
    // connect string.
    return S.Database;
}

} // namespace

TOdbcSession::TOdbcSession(TKind Kind, const TConnectionSettings& Settings)
    : TQtSqlSession(QStringLiteral("QODBC")), FKind(Kind)
{
    Database().setDatabaseName(ConnectString(Kind, Settings));
    // A generic connect string may lack the login, so the user and password also go to the driver
    // separately.
    if (Kind == okGeneric) {
        Database().setUserName(Settings.Username);
        Database().setPassword(Settings.Password);
    }
    // An Access file is local, so it opens without the login timeout and without the
    // server-specific error.
    if (Kind == okAccess) {
        OpenDatabase();
        return;
    }
    // The driver gives up on a server that does not answer the login in this time.
    Database().setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(ConnectTimeoutSeconds));
    if (Kind == okSqlServer)
        OpenServerDatabase(Settings.Server, Settings.Port > 0 ? Settings.Port : DBSystem(dbpMSSQL).DefaultPort);
    else
        OpenDatabase();
}

QVector<TColumnInfo> TOdbcSession::Describe(QSqlQuery& Query)
{
    // ODBC type codes (sql.h / sqlext.h), and one line per code below.
    // clang-format off
    enum { Char = 1, Numeric = 2, Decimal = 3, Integer = 4, SmallInt = 5, Float = 6, Real = 7, Double = 8,
           Date = 91, Time = 92, Timestamp = 93, VarChar = 12, LongVarChar = -1, Binary = -2, VarBinary = -3,
           LongVarBinary = -4, BigInt = -5, TinyInt = -6, Bit = -7, WChar = -8, WVarChar = -9, WLongVarChar = -10,
           Guid = -11 };
    const QSqlRecord record = Query.record();
    QVector<TColumnInfo> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TColumnInfo c;
        c.Name = field.name();
        c.Required = field.requiredStatus() == QSqlField::Required;
        c.AutoIncrement = field.isAutoValue();
        // A length the driver does not know (zero or negative) is kept as zero.
        const int length = field.length() > 0 ? field.length() : 0;
        // The switch sets the native name and the type; an auto-increment column is then retyped
        // as ftAutoInc whatever its code, so an INT identity column ends as ftAutoInc with
        // NativeType INT.
        switch (field.typeID()) {
        case Char: case WChar: c.NativeType = QStringLiteral("CHAR"); c.DataType = ftWideString; c.Size = length; break;
        case VarChar: case WVarChar: c.NativeType = QStringLiteral("VARCHAR"); c.DataType = ftWideString; c.Size = length; break;
        case LongVarChar: case WLongVarChar: c.NativeType = QStringLiteral("TEXT"); c.DataType = ftWideMemo; break;
        case TinyInt: c.NativeType = QStringLiteral("TINYINT"); c.DataType = ftByte; break;
        case SmallInt: c.NativeType = QStringLiteral("SMALLINT"); c.DataType = ftSmallint; break;
        case Integer: c.NativeType = QStringLiteral("INT"); c.DataType = ftInteger; break;
        case BigInt: c.NativeType = QStringLiteral("BIGINT"); c.DataType = ftLargeint; break;
        case Float: case Real: case Double: c.NativeType = QStringLiteral("FLOAT"); c.DataType = ftFloat; break;
        case Numeric: case Decimal:
            c.NativeType = QStringLiteral("DECIMAL"); c.DataType = ftBCD;
            // For decimals the driver's length is the total digit count and its precision the
            // digits after the point: a DECIMAL(10,2) column gives Precision 10 and Scale 2.
            c.Precision = length; c.Scale = field.precision(); break;
        case Date: c.NativeType = QStringLiteral("DATE"); c.DataType = ftDate; break;
        case Time: c.NativeType = QStringLiteral("TIME"); c.DataType = ftTime; break;
        case Timestamp: c.NativeType = QStringLiteral("DATETIME"); c.DataType = ftDateTime; break;
        case Bit: c.NativeType = QStringLiteral("BIT"); c.DataType = ftBoolean; break;
        case Binary: c.NativeType = QStringLiteral("BINARY"); c.DataType = ftBytes; c.Size = length; break;
        case VarBinary: c.NativeType = QStringLiteral("VARBINARY"); c.DataType = ftVarBytes; c.Size = length; break;
        case LongVarBinary: c.NativeType = QStringLiteral("IMAGE"); c.DataType = ftBlob; break;
        case Guid: c.NativeType = QStringLiteral("UNIQUEIDENTIFIER"); c.DataType = ftWideString; c.Size = 38; break;
        default: c.NativeType = QStringLiteral("UNKNOWN"); c.DataType = ftWideMemo; break;
        }
        // clang-format on
        if (c.AutoIncrement)
            c.DataType = ftAutoInc;
        columns.append(c);
    }
    return columns;
}

bool TOdbcSession::TransactionEndedByServer()
{
    // Only SQL Server is known to end a transaction after an error (XACT_ABORT, severe errors);
    // it counts the open ones in @@TRANCOUNT.
    if (FKind != okSqlServer)
        return false;
    // Zero open transactions while the caller holds one open means the server has rolled it back;
    // an empty result counts as not ended.
    QSqlQuery query = Run(QStringLiteral("SELECT @@TRANCOUNT"), {});
    return query.next() && query.value(0).toInt() == 0;
}
