// The statements that write many rows at once, as text: the multi-row INSERT of each system that
// has one (SQL Server's included, for which no server runs here), MySQL's "at row N", which rows
// may share a statement, and Firebird's guarded block.

#include "TBlockBatch.h"
#include "TInsertBatch.h"

#include <gtest/gtest.h>

namespace {

TInsertBatch::TRow Row(const QStringList& Columns, const QStringList& Values)
{
    return {Columns, Values, QString()};
}

TEST(BatchStatement, AMultiRowInsertGivesALeftOutColumnItsDefault)
{
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort")};
    const QList<TInsertBatch::TRow> rows = {
        Row({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort")},
            {QStringLiteral("1"), QStringLiteral("'Anna'"), QStringLiteral("'Köln'")}),
        Row({QStringLiteral("ID"), QStringLiteral("Ort")}, {QStringLiteral("2"), QStringLiteral("'Bonn'")}),
        Row({QStringLiteral("ID")}, {QStringLiteral("3")}),
    };
    // SQL Server and MySQL have a keyword for it; SQLite is given the column's constant default,
    // or NULL where it has none.
    const QStringList keyword = {QStringLiteral("DEFAULT"), QStringLiteral("DEFAULT"), QStringLiteral("DEFAULT")};
    EXPECT_EQ(
        TInsertBatch::MultiRowInsert(QStringLiteral("T"), columns, keyword, rows, 0, 2),
        QStringLiteral("insert into T (ID,Name,Ort) values (1,'Anna','Köln'),(2,DEFAULT,'Bonn'),(3,DEFAULT,DEFAULT)"));
    const QStringList constants = {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'-'")};
    EXPECT_EQ(TInsertBatch::MultiRowInsert(QStringLiteral("T"), columns, constants, rows, 1, 2),
              QStringLiteral("insert into T (ID,Name,Ort) values (2,NULL,'Bonn'),(3,NULL,'-')"));
}

TEST(BatchStatement, MySQLNamesTheRowItStoppedAt)
{
    EXPECT_EQ(TInsertBatch::FailedRowOfMessage(QStringLiteral("Data too long for column 'Name' at row 17")), 17);
    EXPECT_EQ(TInsertBatch::FailedRowOfMessage(QStringLiteral("Out of range value for column 'N' at row 1")), 1);
    EXPECT_EQ(TInsertBatch::FailedRowOfMessage(QStringLiteral("Duplicate entry '5' for key 'PRIMARY'")), 0);
    EXPECT_EQ(TInsertBatch::FailedRowOfMessage(QStringLiteral("Incorrect value 'at row 3' for column 'N' at row 2")),
              2);
}

TEST(BatchStatement, RowsShareAStatementWhileTheyLeaveOutTheSameColumnsWithoutAConstantDefault)
{
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort"),
                                 QStringLiteral("Seit")};
    const QHash<QString, QString> defaults = {{QStringLiteral("ORT"), QStringLiteral("'Bonn'")},
                                              {QStringLiteral("SEIT"), QStringLiteral("CURRENT_DATE")}};
    TInsertBatch sqlite(dbpSQLite, QStringLiteral("T"), columns, defaults, 1 << 20);
    sqlite.Add(
        Row({QStringLiteral("ID"), QStringLiteral("Seit")}, {QStringLiteral("1"), QStringLiteral("'2020-01-01'")}));
    // Leaving out Name (no default) or Ort (a constant) is written as NULL or 'Bonn'; leaving out
    // Seit only leaving it out does.
    EXPECT_TRUE(sqlite.Accepts(Row({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Seit")},
                                   {QStringLiteral("2"), QStringLiteral("'x'"), QStringLiteral("'2021-01-01'")})));
    EXPECT_FALSE(sqlite.Accepts(Row({QStringLiteral("ID")}, {QStringLiteral("3")})));
    EXPECT_EQ(sqlite.MaxRows(), 500);
    // With a keyword for the default any row fits, as long as the statement stays within its bytes.
    TInsertBatch mysql(dbpMySQL, QStringLiteral("T"), columns, {}, 200);
    mysql.Add(
        Row({QStringLiteral("ID"), QStringLiteral("Seit")}, {QStringLiteral("1"), QStringLiteral("'2020-01-01'")}));
    EXPECT_TRUE(mysql.Accepts(Row({QStringLiteral("ID")}, {QStringLiteral("3")})));
    EXPECT_FALSE(mysql.Accepts(Row({QStringLiteral("ID")}, {QString(100, u'9')})));
    EXPECT_EQ(mysql.MaxRows(), 1000);
}

TEST(BatchStatement, AFirebirdBlockGuardsEveryInsertAndNamesTheFirstThatFailed)
{
    const QString block = TBlockBatch::BlockStatement(
        QStringLiteral("T"), {QStringLiteral("\"ID\""), QStringLiteral("\"NAME\"")},
        {QStringLiteral("type of column T.\"ID\""), QStringLiteral("varchar(10) character set UTF8")}, 2);
    EXPECT_EQ(block,
              QStringLiteral("execute block (P0_0 type of column T.\"ID\" = ?,P0_1 varchar(10) character set "
                             "UTF8 = ?,P1_0 type of column T.\"ID\" = ?,P1_1 varchar(10) character set UTF8 = ?) "
                             "returns (FAILED integer) as begin FAILED = 0; "
                             "begin insert into T (\"ID\",\"NAME\") values (:P0_0,:P0_1); "
                             "when any do begin FAILED = 1; suspend; exit; end end "
                             "begin insert into T (\"ID\",\"NAME\") values (:P1_0,:P1_1); "
                             "when any do begin FAILED = 2; suspend; exit; end end suspend; end"));
    // A block holds what the server's 64 KB of parameters and 255 inserts allow.
    EXPECT_EQ(TBlockBatch(QStringLiteral("T"), {}, 100).MaxRows(), 255);
    EXPECT_EQ(TBlockBatch(QStringLiteral("T"), {}, 1000).MaxRows(), 60);
    EXPECT_EQ(TBlockBatch(QStringLiteral("T"), {}, 100000).MaxRows(), 1);
}

TEST(BatchStatement, AFirebirdRowNamesEveryNullableColumnItLeavesOut)
{
    TBlockBatch batch(QStringLiteral("T"), {}, 100);
    batch.SetNullableColumns({QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                             {QStringLiteral("A"), QStringLiteral("C")});
    const TBlockBatch::TRow padded = batch.Padded({{QStringLiteral("ID"), QStringLiteral("B")}, {1, 2}});
    EXPECT_EQ(padded.Columns,
              (QStringList{QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(padded.Values, (QVector<QVariant>{1, QVariant(), 2, QVariant()}));
    // Columns out of the table's order stay as they are.
    const TBlockBatch::TRow odd = batch.Padded({{QStringLiteral("B"), QStringLiteral("ID")}, {2, 1}});
    EXPECT_EQ(odd.Columns, (QStringList{QStringLiteral("B"), QStringLiteral("ID")}));
}

} // namespace
