// Values of every kind through the migration run, from an SQLite source into each system, in both
// copy modes, written row by row and in batches: each value arrives as the copy rules of its mode
// say (CopyComparison), or its row is listed in the error list with the database's message; none
// is changed otherwise. The values come from a fixed-seed generator; KLADDE_VALUE_SEED sets
// another seed, and a failure names the seed in use.

#include "CopyComparison.h"
#include "RunTestSupport.h"
#include "TUniQuery.h"
#include "uDBUtils_Unidac.h"
#include "uIDMapper.h"
#include "utils.h"
#include "ValueCases.h"

#include <QHash>

namespace {

constexpr std::uint32_t DefaultSeed = 20261213;

std::uint32_t Seed()
{
    bool ok = false;
    const std::uint32_t seed = qEnvironmentVariable("KLADDE_VALUE_SEED").toUInt(&ok);
    return ok ? seed : DefaultSeed;
}

std::string S(const QString& Text)
{
    return Text.toStdString();
}

const QString Table = QStringLiteral("Werte");

QString CreateStatement(TDataTestDB Kind)
{
    switch (Kind) {
    case tdbSQLite:
        return QStringLiteral("create table Werte (ID integer primary key, Kurz varchar(40), Lang text, Klein "
                              "smallint, Ganz integer, Gross bigint, Zahl double, Betrag decimal(18,4), Tag date, "
                              "Zeit datetime, Daten blob)");
    case tdbMariaDB:
        return QStringLiteral("create table Werte (ID int primary key, Kurz varchar(40), Lang longtext, Klein "
                              "smallint, Ganz int, Gross bigint, Zahl double, Betrag decimal(18,4), Tag date, "
                              "Zeit datetime, Daten longblob) engine=InnoDB");
    case tdbFirebird:
        return QStringLiteral("create table Werte (ID integer not null primary key, Kurz varchar(40), Lang blob "
                              "sub_type text, Klein smallint, Ganz integer, Gross bigint, Zahl double precision, "
                              "Betrag decimal(18,4), Tag date, Zeit timestamp, Daten blob sub_type binary)");
    }
    return {};
}

// The compared columns, the key first, with the kind the copy rules know them by.
QList<TComparedColumn> ComparedColumns()
{
    return {{QStringLiteral("ID"), vkOther},    {QStringLiteral("Kurz"), vkText, ShortTextSize},
            {QStringLiteral("Lang"), vkMemo},   {QStringLiteral("Klein"), vkOther},
            {QStringLiteral("Ganz"), vkOther},  {QStringLiteral("Gross"), vkOther},
            {QStringLiteral("Zahl"), vkOther},  {QStringLiteral("Betrag"), vkNumber},
            {QStringLiteral("Tag"), vkDate},    {QStringLiteral("Zeit"), vkDate},
            {QStringLiteral("Daten"), vkBinary}};
}

const QString FirebirdOutOfRange =
    QStringLiteral("arithmetic exception, numeric overflow, or string truncation - numeric value is out of range");

// The message with which the destination refuses the row of Case, where it cannot take the value;
// none where the value must arrive. SQLite keeps any whole number and text of any length; a NUL
// ends an SQL text for it, so an INSERT that holds one in a literal fails. MariaDB and Firebird
// refuse numbers beyond their columns' range, MariaDB in an INSERT a text longer than its column
// (the copy into a dataset cuts texts to the column's size, by rule).
std::optional<QString> ExpectedRefusal(const TValueCase& Case, TDataTestDB Kind, TCopyMode Mode)
{
    if (Case.Column == vcKurz || Case.Column == vcLang) {
        const QString text = Case.Value.toString();
        if (Mode != cmStatement || TrimControl(text).isEmpty() || IsRtfText(text))
            return std::nullopt;
        if (Kind == tdbSQLite && text.contains(QChar(u'\0')))
            return QStringLiteral("unrecognized token: \"'%1\"")
                .arg(text.left(text.indexOf(QChar(u'\0'))).replace(u'\'', QStringLiteral("''")));
        if (Kind == tdbMariaDB && Case.Column == vcKurz && text.toUcs4().size() > ShortTextSize)
            return QStringLiteral("Data too long for column 'Kurz' at row 1");
        return std::nullopt;
    }
    if (Case.Column != vcKlein && Case.Column != vcGanz)
        return std::nullopt;
    const qint64 value = Case.Value.toLongLong();
    const bool fits = Case.Column == vcKlein ? value == qint16(value) : value == qint32(value);
    if (fits || Kind == tdbSQLite)
        return std::nullopt;
    if (Kind == tdbFirebird)
        return FirebirdOutOfRange;
    return QStringLiteral("Out of range value for column '%1' at row 1").arg(ValueColumnName(Case.Column));
}

// Whether Case is a text that begins with U+FEFF (which is no byte-order mark inside a value).
bool StartsWithMark(const TValueCase& Case)
{
    return Case.Value.typeId() == QMetaType::QString && Case.Value.toString().startsWith(QChar(0xFEFF));
}

// The value of Case as ReadRows shows it.
QString SourceText(const TValueCase& Case)
{
    switch (Case.Value.typeId()) {
    case QMetaType::QByteArray: return QString::fromLatin1(Case.Value.toByteArray());
    case QMetaType::Double: return QString::number(Case.Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::LongLong: return QString::number(Case.Value.toLongLong());
    default: break;
    }
    QString text = Case.Value.toString();
    // A date-time at midnight is shown as its date.
    if (Case.Column == vcZeit && text.endsWith(QLatin1String(" 00:00:00")))
        text.chop(9);
    return text;
}

struct TValueRunParam
{
    TDataTestDB Kind;
    TCopyMode Mode;
};

std::string ParamName(const ::testing::TestParamInfo<TValueRunParam>& Info)
{
    return DataTestDBName(Info.param.Kind) + (Info.param.Mode == cmStatement ? "Statements" : "Dataset");
}

class ValueProperty : public TRunTest, public ::testing::WithParamInterface<TValueRunParam>
{
protected:
    // The source: the test table with one row per case.
    TTestDatabase Source(const QList<TValueCase>& Cases)
    {
        TTestDatabase db = DatabaseWith(tdbSQLite, {CreateStatement(tdbSQLite)});
        if (db.ConfigFile.isEmpty())
            return db;
        std::unique_ptr<TUniConnection> conn = db.Open();
        conn->StartTransaction();
        TUniQuery insert(conn.get());
        for (const TValueCase& c : Cases) {
            insert.SetSQL(QStringLiteral("insert into Werte (ID, %1) values (:ID, :V)").arg(ValueColumnName(c.Column)));
            insert.ParamByName(QStringLiteral("ID")).SetAsInteger(c.ID);
            insert.ParamByName(QStringLiteral("V")).SetValue(c.Value);
            insert.ExecSQL();
        }
        conn->Commit();
        return db;
    }

    void Run(const TTestDatabase& Source, const TTestDatabase& Destination, bool Batched)
    {
        IDMapper()->Clear();
        FFront = std::make_unique<TRecordingFront>();
        FRun = std::make_unique<TMigrationRun>(*FFront);
        FRun->SetAppFolder(FAppFolder);
        FRun->LoadTableList();
        FRun->SetBatchWrites(Batched);
        Migrate(Source, Destination);
    }
};

TEST_P(ValueProperty, EveryValueArrivesAsTheCopyRulesSayOrItsRowIsListed)
{
    const std::uint32_t seed = Seed();
    SCOPED_TRACE("KLADDE_VALUE_SEED=" + std::to_string(seed));
    const QDate today = QDate::currentDate();
    const QList<TValueCase> cases = MakeValueCases(seed, today);
    QHash<QString, const TValueCase*> caseOfKey;
    for (const TValueCase& c : cases)
        caseOfKey.insert(QString::number(c.ID), &c);

    const TTestDatabase source = Source(cases);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = DatabaseWith(GetParam().Kind, {CreateStatement(GetParam().Kind)});
    KLADDE_ASSERT_DATABASE(destination);
    // The source holds the generated values, as the run reads them.
    {
        std::unique_ptr<TUniConnection> conn = source.Open();
        QStringList names;
        for (const TComparedColumn& column : ComparedColumns())
            names << column.Name;
        const TTableRows rows = ReadRows(*conn, Table, names, 1);
        ASSERT_EQ(rows.Rows.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i)
            EXPECT_EQ(rows.Rows[i][1 + cases[i].Column], SourceText(cases[i]))
                << "ID " << cases[i].ID << ": " << S(DescribeValue(cases[i].Value));
    }
    UseTableList({QStringLiteral("Werte;#;+;ID;#;") + (GetParam().Mode == cmDataset ? QStringLiteral("BLOB") : "")});

    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "row by row");
        Run(source, destination, batched);
        std::unique_ptr<TUniConnection> src = source.Open();
        std::unique_ptr<TUniConnection> dst = destination.Open();
        const TTableComparison comparison =
            CompareTable(*src, *dst, Table, ComparedColumns(), 1, GetParam().Mode, today);
        for (const QString& difference : comparison.Differences) {
            const QString key = difference.section(u' ', 1, 1);
            const TValueCase* c = caseOfKey.value(key);
            if (c && GetParam().Kind == tdbFirebird && StartsWithMark(*c)) {
                // Qt's Firebird driver reads such a text without its first character: the bytes
                // the database holds are compared instead.
                EXPECT_EQ(QueryRows(*dst, QStringLiteral("select cast(%1 as blob sub_type binary) from Werte where "
                                                         "ID = %2")
                                              .arg(ValueColumnName(c->Column), key)),
                          QStringList({QString::fromLatin1(c->Value.toString().toUtf8())}));
                continue;
            }
            ADD_FAILURE() << S(difference) << "\n  value: " << (c ? S(DescribeValue(c->Value)) : std::string());
        }
        // The rows that did not arrive are those the destination refuses, each listed in source
        // order with the message of its failure (a message of more than 256 characters takes
        // several lines).
        QStringList refused;
        QString listed;
        int lines = 0;
        for (const TValueCase& c : cases)
            if (const std::optional<QString> message = ExpectedRefusal(c, GetParam().Kind, GetParam().Mode)) {
                refused << QString::number(c.ID);
                const QString line = Table + QStringLiteral(": ") + *message;
                listed += line;
                lines += int((line.size() + 255) / 256);
            }
        EXPECT_EQ(comparison.Missing, refused);
        const QStringList errors = FRun->ErrorList();
        EXPECT_EQ(errors.join(QString()), listed);
        EXPECT_EQ(errors.size(), lines);
        const TTableStats* stats = TableStats(Table);
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->Read, cases.size());
        EXPECT_EQ(stats->FailedListed, refused.size());
        EXPECT_EQ(stats->Written, cases.size() - refused.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, ValueProperty,
                         ::testing::Values(TValueRunParam{tdbSQLite, cmStatement}, TValueRunParam{tdbSQLite, cmDataset},
                                           TValueRunParam{tdbMariaDB, cmStatement},
                                           TValueRunParam{tdbMariaDB, cmDataset},
                                           TValueRunParam{tdbFirebird, cmDataset}),
                         ParamName);

} // namespace
