// Finding the ":Name" parameters of a statement text and filling "?" markers, outside literals,
// quoted identifiers and comments.

#include "TParams.h"

#include <gtest/gtest.h>

namespace {

// Occurrences keeps every :Name in order and as spelled, each becoming "?". Names drops repeats
// case-insensitively and keeps the first spelling, so ":ID … :id" lists only "ID". Nothing counts
// inside '…' (with doubled quotes), "…", […], backticks, a "--" comment, or an unclosed literal to
// the end. "::" and "x:y" are not parameters either.
TEST(Parameters, NamesAreFoundOutsideQuotesAndCommentsAndBecomeMarkers)
{
    const struct
    {
        const char* Sql;
        const char* Parsed;
        QStringList Occurrences;
    } cases[] = {
        {"select * from T where ID=:ID and Name=:name or ID=:id",
         "select * from T where ID=? and Name=? or ID=?",
         {"ID", "name", "id"}},
        {"insert into T values ('12:30:00', 'it''s :x', \"a:b\", [c:d], `e:f`)",
         "insert into T values ('12:30:00', 'it''s :x', \"a:b\", [c:d], `e:f`)",
         {}},
        {"select a::int, x:y from T -- :kommentar\n where b=:B",
         "select a::int, x:y from T -- :kommentar\n where b=?",
         {"B"}},
        {":Erster, 'offen :x", "?, 'offen :x", {"Erster"}},
    };
    for (const auto& c : cases) {
        const TParsedSql parsed = ParseParameters(QString::fromUtf8(c.Sql));
        EXPECT_EQ(parsed.Sql, QString::fromUtf8(c.Parsed)) << c.Sql;
        EXPECT_EQ(parsed.Occurrences, c.Occurrences) << c.Sql;
    }
    EXPECT_EQ(ParseParameters(QStringLiteral("x=:ID or y=:id")).Names, QStringList({QStringLiteral("ID")}));
}

// Values fill the markers in order: in "select ? , '?', ?, ?" the first ? becomes 1, '?' stays,
// the second becomes 'zwei', and the last stays once the values run out. With escapes on, \' keeps
// the literal open, so only the final ? takes 1.
TEST(Parameters, MarkersAreFilledInOrderAndBackslashesEscapeWhereTheDatabaseReadsThemSo)
{
    const QStringList values = {QStringLiteral("1"), QStringLiteral("'zwei'")};
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("select ? , '?', ?, ?"), values, false),
              QStringLiteral("select 1 , '?', 'zwei', ?"));
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("select 'a\\' ?', ?"), values, true),
              QStringLiteral("select 'a\\' ?', 1"));
    // Read without escapes the second quote closes the literal, and the third opens one.
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("select 'a\\' ?', ?"), values, false),
              QStringLiteral("select 'a\\' 1', ?"));
}

} // namespace
