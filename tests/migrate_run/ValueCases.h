#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>

// Values for a property test of the migration run: each case puts one value into one column of a
// row of its own, so that a row that fails fails for that value alone.
//
// Texts are made of Unicode scalar values only: a lone surrogate is no text (UTF-8 and the SQL
// text types cannot hold one), so none is generated; nor are U+FFFE and U+FFFF, which SQLite, the
// source, gives back as U+FFFD. Texts take letters of every plane (Latin-1, other BMP scripts,
// emoji and other supplementary characters up to U+10FFFD), a U+FEFF at the start, quotes,
// backslashes, control characters (NUL among them, inside a text only, where no trimming removes
// it), blanks at both ends and lengths around the size of the short column.

// The columns of the test table, as both the source and the destination name them.
enum TValueColumn { vcKurz, vcLang, vcKlein, vcGanz, vcGross, vcZahl, vcBetrag, vcTag, vcZeit, vcDaten };

inline constexpr int ShortTextSize = 40;

struct TValueCase
{
    int ID = 0;
    TValueColumn Column = vcKurz;
    // The value as the source is given it: QString, qlonglong, double, QByteArray, or for a date
    // or date-time the text SQLite keeps ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss").
    QVariant Value;
};

// The column's name in both databases.
QString ValueColumnName(TValueColumn Column);

// A few hundred cases: the edge cases of each column first, then random values from a generator
// seeded with Seed. Today places the date bounds of the run.
QList<TValueCase> MakeValueCases(std::uint32_t Seed, const QDate& Today);

// The value as a readable text for failure messages (control characters and non-ASCII letters as
// \u escapes, long values shortened).
QString DescribeValue(const QVariant& Value);
