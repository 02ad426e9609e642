// The database access layer's behaviour, run once per database system. Reading behaviours run on
// every system that can be reached here; writing behaviours on those that take changes. A system
// that cannot run a behaviour skips it with the reason.

#include "EUniError.h"
#include "LayerTargets.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TUniSQL.h"
#include "TUniTable.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QRegularExpression>

namespace {

// Behaviours that only read.
class LayerBehaviour : public ::testing::TestWithParam<int>
{
protected:
    // The checks run in order: a target marked unavailable is skipped without setup; a setup
    // failure fails the test when ServersRequired() says so and skips it otherwise; only then does
    // the connection open. Only writing targets create T, so reading behaviours on read-only
    // targets use the table already in their file.
    void SetUp() override
    {
        if (!Target().Unavailable.isEmpty())
            GTEST_SKIP() << Target().Unavailable.toStdString();
        QString why;
        if (!Target().Setup(Conn, why)) {
            if (ServersRequired())
                FAIL() << Target().Name.toStdString() << ": " << why.toStdString();
            GTEST_SKIP() << Target().Name.toStdString() << " not available: " << why.toStdString();
        }
        Conn.Connect();
        if (Target().Writes())
            Conn.ExecSQL(Target().CreateTable);
    }

    // GetParam() is an index into LayerTargets(); the suites are instantiated over Range(0, size),
    // so it is always in range.
    const TLayerTarget& Target() const { return LayerTargets()[GetParam()]; }
    const TKnownTable& Table() const { return Target().Table; }

    // A name as SQL has to write it: quoted in the dialect when it is no plain identifier.
    QString Sql(const QString& Name)
    {
        // Compiled once for all calls. A name such as "T" or "ID" is used as it stands; a name
        // with a space or other character goes through the dialect's QuoteIdentifier.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        return plain.match(Name).hasMatch() ? Name : Conn.Session().QuoteIdentifier(Name);
    }

    // Inserts a row into T through named parameters.
    void InsertRow(int Id, const QVariant& Name, const QVariant& Big = QVariant())
    {
        // Only ID, Name and Big are listed, so every other column of T stays NULL; Big is NULL too
        // unless a value is passed, because the default QVariant is null. NullsReadAsNull relies
        // on this.
        TUniSQL cmd(&Conn);
        cmd.SetSQL(QStringLiteral("insert into T (ID, Name, Big) values (:ID, :Name, :Big)"));
        cmd.ParamByName(QStringLiteral("ID")).SetAsInteger(Id);
        cmd.ParamByName(QStringLiteral("Name")).SetValue(Name);
        cmd.ParamByName(QStringLiteral("Big")).SetValue(Big);
        cmd.Execute();
    }

    // The rows to read, in order: where the target writes, Count rows written into T now (ID i,
    // Name "Ni"); elsewhere those of the target's file.
    QList<QPair<QVariant, QString>> RowsToRead(int Count)
    {
        // Read-only targets take nothing from T; Count is ignored and the file's own rows are
        // expected.
        if (!Target().Writes())
            return Table().Rows;
        QList<QPair<QVariant, QString>> rows;
        // Count 3 writes and returns (1,"N1"), (2,"N2"), (3,"N3"), which match the suite table's
        // OrderBy (ID) and Shown (Name) columns.
        for (int i = 1; i <= Count; ++i) {
            InsertRow(i, QStringLiteral("N%1").arg(i));
            rows.append({i, QStringLiteral("N%1").arg(i)});
        }
        return rows;
    }

    // Where is appended unchanged after " where "; when it is empty, the whole table is counted.
    // For example, Count("ID > 1000") counts the rows written during a read.
    qint64 Count(const QString& Where = QString())
    {
        TUniQuery q(&Conn);
        q.SetSQL(QStringLiteral("select count(*) as N from ") + Sql(Table().Name)
                 + (Where.isEmpty() ? QString() : QStringLiteral(" where ") + Where));
        q.Open();
        return q.FieldByName(QStringLiteral("N")).AsLargeInt();
    }

    // Expects Error to be the database's answer to Mistake.
    void ExpectAnswer(const EUniError& Error, const TDatabaseAnswer& Expected)
    {
        EXPECT_EQ(Error.Message().toStdString(), Expected.Message.toStdString());
        EXPECT_EQ(Error.ErrorCode(), Expected.Code) << Error.Message().toStdString();
    }

    // One connection per test; every query, command and table in a behaviour runs on it.
    TUniConnection Conn;
};

// Behaviours that write; they run where the target takes changes.
class LayerBehaviourWriting : public LayerBehaviour
{
protected:
    // Read-only targets are skipped with their ReadOnly reason before the base SetUp runs, so T is
    // never created there. Unavailable targets are passed through, so the base skips them with the
    // Unavailable text.
    void SetUp() override
    {
        if (Target().Unavailable.isEmpty() && !Target().Writes())
            GTEST_SKIP() << Target().Name.toStdString() << ": " << Target().ReadOnly.toStdString();
        LayerBehaviour::SetUp();
    }
};

// Gives each parameterised test the target's name as its suffix instead of its index.
std::string TargetName(const ::testing::TestParamInfo<int>& Info)
{
    return LayerTargets()[Info.param].Name.toStdString();
}

// Holds non-ASCII letters, the euro sign, an apostrophe and a backslash, all of which must survive
// quoting and encoding unchanged.
const QString kUmlauts = QStringLiteral("Jürgen Größe-Ärmel ßÖ € O'Brien \\ x");
// Holds a character outside the Basic Multilingual Plane, which QString stores as a UTF-16
// surrogate pair.
const QString kNonBmp = QStringLiteral("Emoji \U0001F600 Zeichen");

TEST_P(LayerBehaviour, FieldTypesOfEveryColumnKind)
{
    TUniQuery q(&Conn);
    // The condition 1=0 returns no rows but still gives the full field list.
    q.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(Sql(Table().Name)));
    q.Open();
    ASSERT_TRUE(q.Eof());
    // The column count must match exactly before each column is checked by name.
    ASSERT_EQ(q.FieldCount(), int(Table().Columns.size()));
    for (const TExpectedColumn& e : Table().Columns) {
        const TField& f = q.FieldByName(QString::fromLatin1(e.Name));
        EXPECT_EQ(FieldTypeName(f.DataType()), FieldTypeName(e.Type))
            << e.Name << " native " << f.NativeType().toStdString();
        // A Size of 0 and an unset Required mean "not compared", as TExpectedColumn defines.
        if (e.Size) {
            EXPECT_EQ(f.Size(), e.Size) << e.Name;
        }
        if (e.Required) {
            EXPECT_EQ(f.Required(), *e.Required) << e.Name;
        }
    }
}

TEST_P(LayerBehaviour, NullsReadAsNull)
{
    QVariant key = Table().NullRow;
    // On a writing target, the file's NullRow is replaced by a row written now with key 1.
    if (Target().Writes()) {
        InsertRow(1, QStringLiteral("nur Name"));
        key = 1;
    }
    // Only read-only targets whose file holds no NULL reach this skip.
    if (key.isNull())
        GTEST_SKIP() << Target().Name.toStdString() << ": the file holds no NULL";
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from %1 where %2 = :K").arg(Sql(Table().Name), Sql(Table().OrderBy)));
    q.ParamByName(QStringLiteral("K")).SetValue(key);
    q.Open();
    ASSERT_FALSE(q.Eof());
    for (const QString& name : Table().NullFields) {
        const TField& f = q.FieldByName(name);
        EXPECT_TRUE(f.IsNull()) << name.toStdString();
        // A NULL field must read as an empty QString, not as text such as "0".
        EXPECT_EQ(f.AsString(), QString()) << name.toStdString();
    }
}

TEST_P(LayerBehaviour, RowsStreamInOrderAndFirstRestarts)
{
    const auto rows = RowsToRead(250);
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select %1, %2 from %3 order by %1")
                 .arg(Sql(Table().OrderBy), Sql(Table().Shown), Sql(Table().Name)));
    q.Open();
    int seen = 0;
    for (; !q.Eof(); q.Next(), ++seen) {
        // Stops before rows[seen] would index past the end when the result has more rows than
        // expected.
        ASSERT_LT(seen, rows.size());
        // The key is compared as text, so an integer ID 1 must read back as "1".
        ASSERT_EQ(q.FieldByName(Table().OrderBy).AsString(), rows[seen].first.toString());
        ASSERT_EQ(q.FieldByName(Table().Shown).AsString(), rows[seen].second);
    }
    EXPECT_EQ(seen, rows.size());
    // First() must rewind a result that has already reached Eof.
    q.First();
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(Table().OrderBy).AsString(), rows[0].first.toString());
    EXPECT_EQ(q.FieldByName(Table().Shown).AsString(), rows[0].second);
}

TEST_P(LayerBehaviour, QueriesWhileAnotherResultIsBeingRead)
{
    const auto rows = RowsToRead(300);
    TUniQuery outer(&Conn);
    outer.SetSQL(QStringLiteral("select %1 from %2 order by %1").arg(Sql(Table().OrderBy), Sql(Table().Name)));
    outer.Open();
    // Three look-ups spread over the result.
    const int every = qMax(1, int(rows.size()) / 3);
    int seen = 0;
    int looked = 0;
    for (; !outer.Eof(); outer.Next()) {
        ++seen;
        if (seen % every == every / 2) {
            // A second query on the same connection while the outer result is still open; this is
            // the behaviour under test.
            TUniQuery inner(&Conn);
            inner.SetSQL(QStringLiteral("select %1 from %2 where %3 = :K")
                             .arg(Sql(Table().Shown), Sql(Table().Name), Sql(Table().OrderBy)));
            inner.ParamByName(QStringLiteral("K")).SetValue(outer.FieldByName(Table().OrderBy).Value());
            inner.Open();
            // The outer row with sequence number seen is rows[seen - 1]; value() returns an empty
            // pair instead of failing when the index is out of range.
            EXPECT_EQ(inner.FieldByName(Table().Shown).AsString(), rows.value(seen - 1).second);
            ++looked;
        }
    }
    // The outer result must still deliver every row after the inner queries ran.
    EXPECT_EQ(seen, rows.size());
    EXPECT_EQ(looked, 3);
}

TEST_P(LayerBehaviour, QueryErrorsCarryTheDatabaseMessage)
{
    // One known row, so the Count at the end has a known expected value.
    const auto rows = RowsToRead(1);
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("selec * fron T"));
    try {
        q.Open();
        FAIL() << "syntax error expected";
    } catch (const EUniError& e) {
        // The expected answer is built after the error, on the connection as the failed Open left
        // it.
        ExpectAnswer(e, Target().Answer(mkSyntax, Conn));
    }
    // A failed Open leaves the query inactive, so the same object can take new SQL.
    EXPECT_FALSE(q.Active());
    q.SetSQL(QStringLiteral("select * from NoSuchTable"));
    try {
        q.Open();
        FAIL() << "unknown table expected";
    } catch (const EUniError& e) {
        ExpectAnswer(e, Target().Answer(mkMissingTable, Conn));
    }
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(Count(), rows.size()) << "the connection stays usable";
}

TEST_P(LayerBehaviour, KeyFieldsAndRowCountOfATable)
{
    const auto rows = RowsToRead(5);
    // The table name goes through Sql() so dialects that need quoting get it; Prepare comes before
    // Open.
    TUniTable table(&Conn);
    table.SetTableName(Sql(Table().Name));
    table.Prepare();
    table.Open();
    EXPECT_EQ(table.KeyFieldNames(), Table().PrimaryKey);
    EXPECT_EQ(Count(), rows.size());
}

TEST_P(LayerBehaviour, DataTypeMapRuleOverridesTheFieldType)
{
    // Writing targets put RuleValue into Big of row 1 (5 for T); read-only targets rely on the
    // first row of their file.
    if (Target().Writes())
        InsertRow(1, QStringLiteral("x"), qlonglong(Table().RuleValue));
    // The rule is registered before the query opens, so the fields are created with the overriding
    // type; for T, the native type "Bigint" becomes ftInteger.
    Conn.DataTypeMap().AddDBTypeRule(Conn.ProviderName(), Table().RuleType, Table().RuleFieldType, false);
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select %1 from %2 order by %3")
                 .arg(Sql(Table().RuleField), Sql(Table().Name), Sql(Table().OrderBy)));
    q.Open();
    EXPECT_EQ(FieldTypeName(q.FieldByName(Table().RuleField).DataType()), FieldTypeName(Table().RuleFieldType));
    // Ordered by OrderBy, so this reads the first row, where RuleValue is expected.
    EXPECT_EQ(q.FieldByName(Table().RuleField).AsInteger(), Table().RuleValue);
}

TEST_P(LayerBehaviour, DisconnectClosesTheDatasets)
{
    // The returned rows are not needed; this only makes sure a writing target has a row to open.
    RowsToRead(1);
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from ") + Sql(Table().Name));
    q.Open();
    // Disconnect must close every dataset that is open on the connection.
    Conn.Disconnect();
    EXPECT_FALSE(q.Active());
    q.Open(); // connects again on demand
    EXPECT_FALSE(q.Eof());
}

TEST_P(LayerBehaviourWriting, ValuesSurviveAppendPostAndReadBack)
{
    TUniQuery dst(&Conn);
    // ID=-1 matches no row, which gives an empty dataset with all of T's fields to append into.
    dst.SetSQL(QStringLiteral("select * from T where ID=-1"));
    dst.Open();
    // Eight leading bytes plus 70000 repeated bytes make 70008 bytes, large enough to be a
    // sizeable binary value.
    const QByteArray picture = QByteArray::fromHex("00ff10275c27220a") + QByteArray(70000, '\x5a');
    // RTF text full of braces, backslashes and apostrophes, which must be stored unchanged.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\fonttbl\\f0 Arial;} Gr\\'fc\\'df\\par}");
    dst.Append();
    dst.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    dst.FieldByName(QStringLiteral("Name")).SetAsString(kUmlauts);
    dst.FieldByName(QStringLiteral("Note")).SetAsString(rtf + QString(5000, QLatin1Char('x')) + kNonBmp);
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold exactly, so any trip
    // through floating point would return ...992.
    dst.FieldByName(QStringLiteral("Big")).SetAsLargeInt(Q_INT64_C(9007199254740993));
    // 0.1 + 0.2 is not exactly 0.3; the exact EXPECT_EQ below fails if the value is rounded on the
    // way.
    dst.FieldByName(QStringLiteral("F")).SetAsFloat(0.1 + 0.2);
    // Set from text; the read-back checks both the number and the exact four-decimal text that
    // decimal(10,4) keeps.
    dst.FieldByName(QStringLiteral("Amount")).SetValue(QStringLiteral("123456.7891"));
    dst.FieldByName(QStringLiteral("D")).SetValue(QDate(1899, 12, 31));
    dst.FieldByName(QStringLiteral("DT")).SetAsDateTime(QDateTime(QDate(2021, 2, 19), QTime(11, 33, 43), Qt::UTC));
    dst.FieldByName(QStringLiteral("Flag")).SetAsBoolean(true);
    dst.FieldByName(QStringLiteral("Pic")).SetValue(picture);
    // -32768 is the lowest value of a 16-bit integer.
    dst.FieldByName(QStringLiteral("Small")).SetAsInteger(-32768);
    dst.Post();
    // A successful Post returns the dataset to browse state.
    EXPECT_EQ(dst.State(), dsBrowse);

    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from T where ID=:ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), kUmlauts);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Note")).AsString(), rtf + QString(5000, QLatin1Char('x')) + kNonBmp);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Big")).AsLargeInt(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(q.FieldByName(QStringLiteral("F")).AsFloat(), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("Amount")).AsFloat(), 123456.7891);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Amount")).Value().toString(), QStringLiteral("123456.7891"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsDateTime().date(), QDate(1899, 12, 31));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DT")).AsDateTime(),
              QDateTime(QDate(2021, 2, 19), QTime(11, 33, 43), Qt::UTC));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Flag")).AsBoolean());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Pic")).AsBytes(), picture);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Small")).AsInteger(), -32768);
    // Only the one row with ID 7 may exist.
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_P(LayerBehaviourWriting, CommandsWhileAnotherResultIsBeingRead)
{
    for (int i = 1; i <= 300; ++i)
        InsertRow(i, QStringLiteral("N%1").arg(i));
    TUniQuery outer(&Conn);
    outer.SetSQL(QStringLiteral("select ID from T where ID <= 300 order by ID"));
    outer.Open();
    int seen = 0;
    for (; !outer.Eof(); outer.Next()) {
        ++seen;
        // Inserts at rows 50, 150 and 250, with IDs 1050, 1150 and 1250, while the outer result is
        // open; its filter ID <= 300 keeps these rows out of seen.
        if (seen % 100 == 50)
            InsertRow(1000 + seen, QStringLiteral("written while reading"));
    }
    EXPECT_EQ(seen, 300);
    EXPECT_EQ(Count(QStringLiteral("ID > 1000")), 3);
}

TEST_P(LayerBehaviourWriting, FailedPostRaisesAndKeepsInsertStateUntilCancel)
{
    InsertRow(1, QStringLiteral("first"));
    // Built before the dataset enters insert state, because an Answer may itself query the
    // connection (Firebird's looks up the constraint name).
    const TDatabaseAnswer duplicate = Target().Answer(mkDuplicateKey, Conn);
    TUniQuery dst(&Conn);
    dst.SetSQL(QStringLiteral("select * from T where ID=-1"));
    dst.Open();
    dst.Append();
    dst.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    dst.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("duplicate"));
    try {
        dst.Post();
        FAIL() << "a duplicate key must not post";
    } catch (const EUniError& e) {
        ExpectAnswer(e, duplicate);
    }
    // A failed Post keeps the row in insert state; only Cancel discards it, and Count then still
    // finds the first row alone.
    EXPECT_EQ(dst.State(), dsInsert);
    dst.Cancel();
    EXPECT_EQ(dst.State(), dsBrowse);
    EXPECT_EQ(Count(), 1);
}

TEST_P(LayerBehaviourWriting, RequiredFieldWithoutValueIsRefusedBeforeTheDatabaseIsAsked)
{
    TUniQuery dst(&Conn);
    dst.SetSQL(QStringLiteral("select * from T where ID=-1"));
    dst.Open();
    dst.Append();
    // Name is left unset, and the suite table marks it required.
    dst.FieldByName(QStringLiteral("ID")).SetAsInteger(3);
    try {
        dst.Post();
        FAIL() << "the layer must refuse the row";
    } catch (const EUniError& e) {
        // The layer names the field as the database reports it ("NAME" in Firebird).
        const QString name = dst.FieldByName(QStringLiteral("Name")).FieldName();
        // Code 0, because the layer refuses the row itself before the database sees it.
        ExpectAnswer(e, {QStringLiteral("Field '%1' must have a value").arg(name), 0});
    }
    // Turning off the field's Required flag skips the layer's check, so the second Post reaches
    // the database, whose NOT NULL constraint refuses it.
    dst.FieldByName(QStringLiteral("Name")).SetRequired(false);
    try {
        dst.Post();
        FAIL() << "the database itself refuses the NULL";
    } catch (const EUniError& e) {
        ExpectAnswer(e, Target().Answer(mkNullRequired, Conn));
    }
    dst.Cancel();
    // Both refusals and the Cancel leave T empty.
    EXPECT_EQ(Count(), 0);
}

TEST_P(LayerBehaviourWriting, EditAndPostUpdateTheRowByItsKey)
{
    InsertRow(1, QStringLiteral("alt"));
    InsertRow(2, QStringLiteral("bleibt"));
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from T where ID=1"));
    q.Open();
    // The row is opened by its key and edited; Post must update only that row, so row 2 keeps
    // "bleibt".
    q.Edit();
    EXPECT_EQ(q.State(), dsEdit);
    q.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("neu"));
    q.Post();
    EXPECT_EQ(Count(QStringLiteral("Name='neu'")), 1);
    EXPECT_EQ(Count(QStringLiteral("Name='bleibt'")), 1);
}

TEST_P(LayerBehaviourWriting, ExplicitTransactionsCommitAndRollBack)
{
    Conn.StartTransaction();
    EXPECT_TRUE(Conn.InTransaction());
    InsertRow(1, QStringLiteral("verworfen"));
    // Rollback discards row 1 and ends the transaction; the committed row 2 is the only one
    // counted afterwards.
    Conn.Rollback();
    EXPECT_FALSE(Conn.InTransaction());
    EXPECT_EQ(Count(), 0);
    Conn.StartTransaction();
    InsertRow(2, QStringLiteral("behalten"));
    Conn.Commit();
    EXPECT_EQ(Count(), 1);
}

TEST_P(LayerBehaviourWriting, ATransactionTheDatabaseEndedByItselfIsNoticed)
{
    Conn.StartTransaction();
    InsertRow(1, QStringLiteral("verloren"));
    EXPECT_FALSE(Conn.TransactionLost());
    EXPECT_TRUE(Conn.InTransaction());
    // Firebird never ends a transaction on its own, and its statements cannot end one either.
    if (Target().Name == QLatin1String("Firebird"))
        return;
    // What a database does after some errors: the transaction is gone, the connection does not know.
    Conn.Session().Execute(QStringLiteral("ROLLBACK"), {});
    // TransactionLost() notices the rollback issued behind the connection's back; it reports true
    // only once, and the connection then no longer counts itself in a transaction.
    EXPECT_TRUE(Conn.TransactionLost());
    EXPECT_FALSE(Conn.InTransaction());
    EXPECT_FALSE(Conn.TransactionLost()) << "reported once";
    // Row 1 went with the lost transaction; a new transaction then works as usual.
    EXPECT_EQ(Count(), 0);
    Conn.StartTransaction();
    InsertRow(2, QStringLiteral("neu"));
    Conn.Commit();
    EXPECT_EQ(Count(), 1);
}

TEST_P(LayerBehaviourWriting, AutoCommitOffKeepsChangesInAnOpenTransaction)
{
    Conn.SetAutoCommit(false);
    InsertRow(1, QStringLiteral("offen"));
    // With AutoCommit off, the first change opens a transaction implicitly.
    EXPECT_TRUE(Conn.InTransaction());
    Conn.Rollback();
    EXPECT_EQ(Count(), 0);
    InsertRow(2, QStringLiteral("offen"));
    Conn.SetAutoCommit(true);
    EXPECT_FALSE(Conn.InTransaction());
    // Count then opens a query on the disconnected connection, which connects again on demand, as
    // in DisconnectClosesTheDatasets.
    Conn.Disconnect();
    EXPECT_EQ(Count(), 1) << "switching AutoCommit on commits the open transaction";
}

TEST_P(LayerBehaviourWriting, CommandErrorsCarryTheDatabaseMessage)
{
    InsertRow(1, QStringLiteral("eins"));
    try {
        Conn.ExecSQL(QStringLiteral("selec * fron T"));
        FAIL() << "syntax error expected";
    } catch (const EUniError& e) {
        ExpectAnswer(e, Target().Answer(mkSyntax, Conn));
    }
    // Taken before the duplicate insert, for the same reason as in
    // FailedPostRaisesAndKeepsInsertStateUntilCancel.
    const TDatabaseAnswer duplicate = Target().Answer(mkDuplicateKey, Conn);
    try {
        InsertRow(1, QStringLiteral("doppelt"));
        FAIL() << "duplicate key expected";
    } catch (const EUniError& e) {
        ExpectAnswer(e, duplicate);
    }
    EXPECT_EQ(Count(), 1) << "the connection stays usable";
}

TEST_P(LayerBehaviourWriting, RefusedSchemaChangesCarryTheDatabaseMessageAndLeaveTheConnectionUsable)
{
    const TDatabaseAnswer existing = Target().Answer(mkExistingTable, Conn);
    try {
        // T already exists, because SetUp created it on every writing target.
        Conn.ExecSQL(QStringLiteral("create table T (ID integer)"));
        FAIL() << "an existing table expected";
    } catch (const EUniError& e) {
        ExpectAnswer(e, existing);
    }
    Conn.ExecSQL(QStringLiteral("create table U (ID integer)"));
    Conn.ExecSQL(QStringLiteral("insert into U values (1)"));
    // Reconnecting before counting shows that U and its row were kept, not only visible inside an
    // open transaction.
    Conn.Disconnect();
    Conn.Connect();
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select count(*) as N from U"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "the next change was made and kept";
}

TEST_P(LayerBehaviourWriting, RowsAffectedByChanges)
{
    for (int i = 1; i <= 5; ++i)
        InsertRow(i, QStringLiteral("x"));
    TUniSQL cmd(&Conn);
    cmd.SetSQL(QStringLiteral("update T set Name='y' where ID > 2"));
    cmd.Execute();
    // IDs 3, 4 and 5 match, so 3 rows are affected.
    EXPECT_EQ(cmd.RowsAffected(), 3);
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("delete from T where ID = 99"));
    q.ExecSQL();
    // A non-select run through a query's ExecSQL; no row has ID 99, so 0 rows are affected.
    EXPECT_EQ(q.RowsAffected(), 0);
}

// Both suites get one instance per target; targets that cannot run a behaviour skip it in SetUp.
INSTANTIATE_TEST_SUITE_P(Databases, LayerBehaviour, ::testing::Range(0, int(LayerTargets().size())), TargetName);
INSTANTIATE_TEST_SUITE_P(Databases, LayerBehaviourWriting, ::testing::Range(0, int(LayerTargets().size())), TargetName);

} // namespace
