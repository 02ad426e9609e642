/*
 * Parses the schema Markdown document into tables, columns, indexes and per-system type
 * declarations, reads the built updater SQLite database read-only, runs built programs, and reads
 * databases back in a system-independent text form. SchemaDoc parses once and caches the result;
 * lookups on TSchemaDoc and TDocTable ignore letter case and return the first match. Paths come
 * from the compile-time KLADDE_SOURCE_DIR and KLADDE_BINARY_DIR. WriteConfigFile, RunProgram and
 * DumpTable together let a test write a configuration for a connection, run a program on it and
 * compare the resulting table contents.
 */
#include "SchemaTestSupport.h"

#include "TIniFile.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uCrypt.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

const TDocColumn* TDocTable::Column(const QString& ColumnName) const
{
    // First case-insensitive match wins; null when no column has that name.
    for (const TDocColumn& c : Columns)
        if (c.Name.compare(ColumnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList TDocTable::ColumnNames() const
{
    QStringList names;
    for (const TDocColumn& c : Columns)
        names << c.Name;
    return names;
}

QStringList TDocTable::KeyColumns() const
{
    QStringList names;
    for (const TDocColumn& c : Columns)
        if (c.Key)
            names << c.Name;
    return names;
}

const TDocTable* TSchemaDoc::Table(const QString& Name) const
{
    for (const TDocTable& t : Tables)
        if (t.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList TSchemaDoc::TableNames() const
{
    QStringList names;
    for (const TDocTable& t : Tables)
        names << t.Name;
    return names;
}

QString TSchemaDoc::Declaration(const QString& Type, const QString& DBType) const
{
    static const QRegularExpression sized(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    const auto m = sized.match(Type);
    // A sized type like "Text(20)" is looked up as "Text(n)" and its "(n)" replaced, so
    // "VARCHAR(n)" for MySQL gives "VARCHAR(20)"; unknown types or systems give an empty string.
    if (m.hasMatch())
        return Types.value(m.captured(1) + QStringLiteral("(n)"))
            .value(DBType)
            .replace(QStringLiteral("(n)"), u'(' + m.captured(2) + u')');
    // Unsized types such as "Int" are looked up as written.
    return Types.value(Type).value(DBType);
}

QString SourcePath(const QString& Relative)
{
    // KLADDE_SOURCE_DIR must expand to a string literal, since it is joined to "/" at compile
    // time.
    return QStringLiteral(KLADDE_SOURCE_DIR "/") + Relative;
}

QString BuildPath(const QString& Relative)
{
    return QStringLiteral(KLADDE_BINARY_DIR "/") + Relative;
}

QString UpdaterDatabase()
{
    return BuildPath(QStringLiteral("bin/Keytabs/DBUpdater.db3"));
}

namespace {

QStringList Cells(const QString& Line)
{
    // A table row "| a | b |" splits into "", " a ", " b ", ""; dropping both ends and trimming
    // leaves "a", "b".
    QStringList cells = Line.trimmed().split(u'|');
    cells.removeFirst();
    cells.removeLast();
    for (QString& c : cells)
        c = c.trimmed();
    return cells;
}

TSchemaDoc ParseDoc()
{
    TSchemaDoc doc;
    QFile file(SourcePath(QStringLiteral("data/schema/Kladde-Datenbank.md")));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return doc;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList typeHeader;
    bool inTypes = false;
    TDocTable* table = nullptr;
    for (const QString& line : lines) {
        // Level-two headings switch sections: only "## Types" enters the type table, and each one
        // ends the current table.
        if (line.startsWith(QLatin1String("## "))) {
            inTypes = line == QLatin1String("## Types");
            table = nullptr;
        } else if (line.startsWith(QLatin1String("### "))) {
            // A level-three heading starts a table named by its text; rows up to the next heading
            // belong to it.
            doc.Tables.append({line.mid(4).trimmed(), {}, {}});
            table = &doc.Tables.last();
        } else if (line.startsWith(u'|') && !line.startsWith(QLatin1String("|---"))) {
            const QStringList cells = Cells(line);
            if (inTypes) {
                // The first type row is the header: cells[0] labels the type column and the rest
                // name the systems. Each later row maps its type to one declaration per system, as
                // in Types["Int"]["SQLite"].
                if (typeHeader.isEmpty())
                    typeHeader = cells;
                else
                    for (int i = 1; i < cells.size() && i < typeHeader.size(); ++i)
                        doc.Types[cells[0]][typeHeader[i]] = cells[i];
            } else if (table && cells.size() == 4 && cells[0] != QLatin1String("Column")) {
                // Column rows have exactly four cells; the header row starting "Column" is
                // skipped.
                TDocColumn c;
                // " (key)" is six characters: "ID (key)" gives Key true and Name "ID".
                c.Key = cells[0].endsWith(QLatin1String(" (key)"));
                c.Name = c.Key ? cells[0].chopped(6) : cells[0];
                c.Type = cells[1];
                // Only the exact text "no" in the third cell marks the column NOT NULL.
                c.NotNull = cells[2] == QLatin1String("no");
                c.Meaning = cells[3];
                table->Columns.append(c);
            }
        } else if (table && line.startsWith(QLatin1String("Indexes: "))) {
            // "Indexes: A (x); B unique (y), since 1.1." gives "A (x)" and "B unique (y)": items
            // split on "; ", a final '.' dropped, and everything from ", since" cut off.
            for (QString item : line.mid(9).split(QStringLiteral("; "))) {
                if (item.endsWith(u'.'))
                    item.chop(1);
                table->Indexes << item.section(QStringLiteral(", since"), 0, 0);
            }
        }
    }
    // Non-fatal checks: they fail whichever test triggered the parse, and that test still gets the
    // document.
    EXPECT_GE(doc.Tables.size(), 20);
    EXPECT_FALSE(doc.Types.isEmpty());
    for (const TDocTable& t : doc.Tables)
        EXPECT_FALSE(t.KeyColumns().isEmpty()) << t.Name.toStdString() << " documents no key";
    return doc;
}

} // namespace

const TSchemaDoc& SchemaDoc()
{
    // Parsed on the first call only; later tests reuse the result without rechecking it.
    static const TSchemaDoc doc = ParseDoc();
    return doc;
}

namespace {

void OpenUpdater(TUniConnection& Conn)
{
    Conn.SetProviderName(QStringLiteral("SQLite"));
    Conn.SetDatabase(UpdaterDatabase());
    // Read-only mode keeps the tests from changing the built updater database.
    Conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ConnectMode"), QStringLiteral("cmReadOnly"));
    Conn.SetLoginPrompt(false);
    Conn.Connect();
}

} // namespace

QString LatestSchemaVersion()
{
    TUniConnection conn;
    OpenUpdater(conn);
    QStringList parts;
    // Version1 to Version4 are separate App_Config_ keys; a missing one shows as "?", as in
    // "1.2.?.2".
    for (int i = 1; i <= 4; ++i) {
        TUniQuery q(&conn);
        q.SetSQL(QStringLiteral("select Value_I from App_Config_ where Key_='Version%1'").arg(i));
        q.Open();
        parts << (q.Eof() ? QStringLiteral("?") : q.FieldByName(QStringLiteral("Value_I")).AsString());
    }
    return parts.join(u'.');
}

QList<TScriptRow> UpdaterScripts()
{
    TUniConnection conn;
    OpenUpdater(conn);
    TUniQuery q(&conn);
    q.SetSQL(QStringLiteral("select * from SQLData order by ID"));
    q.Open();
    QList<TScriptRow> rows;
    for (; !q.Eof(); q.Next()) {
        const QString version = QStringLiteral("%1.%2.%3.%4")
                                    .arg(q.FieldByName(QStringLiteral("Version1")).AsInteger())
                                    .arg(q.FieldByName(QStringLiteral("Version2")).AsInteger())
                                    .arg(q.FieldByName(QStringLiteral("Version3")).AsInteger())
                                    .arg(q.FieldByName(QStringLiteral("Version4")).AsInteger());
        rows.append({q.FieldByName(QStringLiteral("ID")).AsInteger(),
                     q.FieldByName(QStringLiteral("DBType")).AsString(), version,
                     q.FieldByName(QStringLiteral("SQLText")).AsString(),
                     q.FieldByName(QStringLiteral("Ignore")).AsInteger()});
    }
    return rows;
}

TProgramRun RunSampleGenerator(const QStringList& Args)
{
    return RunProgram(QStringLiteral("kladde-sample"), Args);
}

TProgramRun RunProgram(const QString& Name, const QStringList& Args)
{
    QProcess process;
    process.start(BuildPath(QStringLiteral("bin/") + Name), Args);
    TProgramRun run;
    // A program that cannot start also makes waitForFinished return false, so Err then carries the
    // start error.
    if (!process.waitForFinished(5 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        run.Err = Name + QStringLiteral(" did not finish: ") + process.errorString();
        return run;
    }
    // A crash gives ExitCode -1 instead of an exit code.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QList<QPair<QString, qint64>> PrintedCounts(const QString& Out)
{
    // Matches each whole line of a word and a number, so "K_Lehrer   12" gives ("K_Lehrer", 12);
    // other lines are ignored.
    static const QRegularExpression line(QStringLiteral(R"(^(\w+)\s+(\d+)$)"), QRegularExpression::MultilineOption);
    QList<QPair<QString, qint64>> counts;
    for (auto it = line.globalMatch(Out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) != QLatin1String("total"))
            counts.append({m.captured(1), m.captured(2).toLongLong()});
    }
    return counts;
}

void WriteConfigFile(const QString& FileName, const TUniConnection& Conn)
{
    const QString section = QStringLiteral("Kladdeconnection");
    TIniFile ini(FileName);
    // Erasing first drops keys of an earlier configuration, such as Server when SQLite is written
    // over a MySQL one.
    ini.EraseSection(section);
    const QString provider = Conn.ProviderName();
    if (provider == QLatin1String("SQLite")) {
        ini.WriteString(section, QStringLiteral("ProviderName"), QStringLiteral("SQLITE"));
        ini.WriteString(section, QStringLiteral("Database"), Conn.Database());
        return;
    }
    // Every provider other than SQLite and MySQL is written as FIREBIRD.
    const QString format = provider == QLatin1String("MySQL") ? QStringLiteral("MYSQL") : QStringLiteral("FIREBIRD");
    ini.WriteString(section, QStringLiteral("ProviderName"), format);
    ini.WriteString(section, QStringLiteral("Server"), Conn.Server());
    ini.WriteString(section, QStringLiteral("Port"), QString::number(Conn.Port()));
    ini.WriteString(section, QStringLiteral("Database"), Conn.Database());
    ini.WriteString(section, QStringLiteral("Username"), Conn.Username());
    ini.WriteString(section, QStringLiteral("Password"), Encrypt(Conn.Password()));
    ini.WriteString(section, QStringLiteral("Direct"), QStringLiteral("0"));
}

QStringList DumpTable(TUniConnection& Conn, const TDocTable& Table)
{
    TUniQuery q(&Conn);
    // Columns in documented order and rows ordered by the documented key, so the same data lists
    // identically on each system.
    q.SetSQL(QStringLiteral("select %1 from %2 order by %3")
                 .arg(Table.ColumnNames().join(QStringLiteral(", ")), Table.Name,
                      Table.KeyColumns().join(QStringLiteral(", "))));
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField* f = q.Fields(i);
            if (f->IsNull()) {
                values << QStringLiteral("NULL");
                continue;
            }
            switch (f->DataType()) {
            case ftBoolean: values << (f->AsBoolean() ? QStringLiteral("true") : QStringLiteral("false")); break;
            // All integer kinds print as plain digits through AsLargeInt, whatever width each
            // system reports.
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftByte:
            case ftLargeint:
            case ftAutoInc: values << QString::number(f->AsLargeInt()); break;
            // Twelve significant digits round away differences below that precision:
            // 0.30000000000000004 prints "0.3".
            case ftFloat: values << QString::number(f->AsFloat(), 'g', 12); break;
            case ftDate: values << f->AsDateTime().date().toString(Qt::ISODate); break;
            // Seconds precision; fractions of a second are dropped.
            case ftDateTime: values << f->AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
            case ftBlob:
            case ftBytes:
            case ftVarBytes: values << QString::fromLatin1(f->AsBytes().toHex()); break;
            // Other values are quoted, so an empty text reads '' and stays distinct from NULL.
            default: values << u'\'' + f->AsString() + u'\''; break;
            }
        }
        rows << values.join(u'|');
    }
    return rows;
}

qint64 CountRows(TUniConnection& Conn, const QString& Table)
{
    TUniQuery q(&Conn);
    // The alias gives the count the same field name on every system; Table is spliced in as
    // written.
    q.SetSQL(QStringLiteral("select count(*) as Anzahl from ") + Table);
    q.Open();
    return q.FieldByName(QStringLiteral("Anzahl")).AsLargeInt();
}
