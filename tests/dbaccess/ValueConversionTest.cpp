// Values as databases deliver them, turned into the form a field holds.

#include "TValueConversion.h"

#include <gtest/gtest.h>

namespace {

using ValueConversion::PlainDateTime;
using ValueConversion::ToCanonical;

// Each text goes through ToCanonical as ftDateTime. The returned flag must match whether the
// expected value is valid, and only texts that were read are compared, so a refused text may leave
// out in any state.
TEST(ValueConversion, DateTextsInEveryFormReadTheSame)
{
    struct Case
    {
        const char* Text;
        QDateTime Expected; // invalid: the text is no date
    };
    const QDate day(2017, 1, 20);
    // Accepted: a space or T between date and time, a date alone, one-digit fields, surrounding
    // blanks and a fractional second (".5" gives 500 ms). Refused: an impossible day, hour or
    // minute, slashes, a letter O in the year and a non-digit in the seconds.
    const Case cases[] = {
        {"2017-01-20 15:21:13", PlainDateTime(day, QTime(15, 21, 13))},
        {"2017-01-20T15:21:13", PlainDateTime(day, QTime(15, 21, 13))},
        {"2017-01-20", PlainDateTime(day)},
        {"2017-1-20 9:05", PlainDateTime(day, QTime(9, 5))},
        {" 2017-01-20 15:21:13.5 ", PlainDateTime(day, QTime(15, 21, 13, 500))},
        {"2017-02-30", QDateTime()},
        {"2017-01-20 24:00:00", QDateTime()},
        {"2017-01-20 15:61:00", QDateTime()},
        {"2017/01/20", QDateTime()},
        {"2O17-01-20", QDateTime()},
        {"2017-01-20 15:21:1x", QDateTime()},
    };
    for (const Case& c : cases) {
        QVariant out;
        const bool read = ToCanonical(QString::fromUtf8(c.Text), ftDateTime, out);
        EXPECT_EQ(read, c.Expected.isValid()) << c.Text;
        if (read) {
            EXPECT_EQ(out.toDateTime(), c.Expected) << c.Text;
        }
    }
}

TEST(ValueConversion, WholeNumbersOfEveryTypeAndText)
{
    // Each value must read as ftLargeint to the given number. Text is trimmed, "12.000" counts as
    // whole, true gives 1, and the double 2.6 gives 3 rather than being cut to 2.
    const std::pair<QVariant, qlonglong> whole[] = {
        {QVariant(qlonglong(-9007199254740993)), -9007199254740993},
        {QVariant(int(-7)), -7},
        {QVariant(uint(4000000000u)), 4000000000},
        {QVariant::fromValue(short(-3)), -3},
        {QVariant(QStringLiteral(" 42 ")), 42},
        {QVariant(QStringLiteral("12.000")), 12},
        {QVariant(true), 1},
        {QVariant(2.6), 3},
    };
    for (const auto& [raw, expected] : whole) {
        QVariant out;
        ASSERT_TRUE(ToCanonical(raw, ftLargeint, out)) << raw.toString().toStdString();
        EXPECT_EQ(out.toLongLong(), expected) << raw.toString().toStdString();
    }
    // Unlike the double 2.6, a text with a real fraction is refused, as is a text with no number
    // at all.
    for (const QVariant& raw : {QVariant(QStringLiteral("12.5")), QVariant(QStringLiteral("x"))}) {
        QVariant out;
        EXPECT_FALSE(ToCanonical(raw, ftLargeint, out)) << raw.toString().toStdString();
    }
}

} // namespace
