/*
 * Builds a numbered list of test values for every kind of value column: fixed edge cases for short
 * and long texts, integers, doubles, amounts, dates, date-times and binary data, then values drawn
 * from a seeded generator. TDraw turns a std::mt19937 sequence into numbers with its own modulo
 * arithmetic, so one seed gives the same draws everywhere. TCaseList numbers each case from 1 in
 * the order it is added. As a result, the order of the adder calls in MakeValueCases fixes every
 * case number. Because AddBinaryEdges and AddRandomValues share one generator, that order also
 * fixes every random value. DescribeValue renders a value readably for failure messages.
 */
#include "ValueCases.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Draws from a fixed-seed generator with its own arithmetic, so a seed gives the same values
// with every standard library.
class TDraw
{
public:
    // The std::mt19937 output sequence for a given seed is fixed by the C++ standard, unlike the
    // standard distributions.
    explicit TDraw(std::uint32_t Seed) : FEngine(Seed) {}

    // 0 .. Count - 1.
    std::uint32_t Below(std::uint32_t Count) { return std::uint32_t(FEngine() % Count); }
    // Lowest .. Highest.
    qint64 Between(qint64 Lowest, qint64 Highest)
    {
        // The span is computed unsigned; when it is zero the raw 64 bits are returned. Example:
        // Between(-32768, 32767) has span 65536, giving -32768 + bits % 65536.
        const quint64 span = quint64(Highest - Lowest) + 1;
        const quint64 bits = (quint64(FEngine()) << 32) | FEngine();
        return span == 0 ? qint64(bits) : Lowest + qint64(bits % span);
    }
    quint64 Bits() { return (quint64(FEngine()) << 32) | FEngine(); }

private:
    std::mt19937 FEngine;
};

// One character from a pool chosen at random; Inner allows NUL.
char32_t RandomCharacter(TDraw& Draw, bool Inner)
{
    // Picks one of nine character pools, each with the same chance.
    switch (Draw.Below(9)) {
    case 0: return char32_t(0x20 + Draw.Below(0x5F)); // printable ASCII
    // One of seven quote, escape, wildcard and separator characters.
    case 1: return U"'\"\\%_;`"[Draw.Below(7)];
    case 2: return char32_t(0xA0 + Draw.Below(0x60)); // Latin-1 letters, no-break space
    case 3: {
        // Control characters; NUL only inside a text.
        const char32_t c = char32_t(Draw.Below(0x20));
        // A NUL drawn for the first or last position becomes U+007F instead.
        return c == 0 && !Inner ? U'\x7F' : c;
    }
    case 4: return char32_t(0x100 + Draw.Below(0x2F00));  // Latin Extended .. CJK symbols
    case 5: return char32_t(0x4E00 + Draw.Below(0x5000)); // CJK ideographs
    // Covers U+E000 up to U+FFFD, since Below(0x1FFE) yields at most 0x1FFD.
    case 6: return char32_t(0xE000 + Draw.Below(0x1FFE)); // private use .. specials, U+FEFF, U+FFFD
    case 7: return char32_t(0x1F300 + Draw.Below(0x300)); // emoji
    default: {
        // The other supplementary planes, up to plane 16.
        static constexpr char32_t starts[] = {0x10000, 0x1D400, 0x20000, 0x2F800, 0x30000, 0xE0000, 0xF0000, 0x100000};
        // Each start plus at most 0xFFFD, so the top value is 0x10FFFD. A range may run past its
        // start's plane: 0x1D400 + 0xFFFD reaches 0x2D3FD.
        return starts[Draw.Below(8)] + Draw.Below(0xFFFE);
    }
    }
}

QString FromCodePoints(const std::u32string& Text)
{
    // Code points above U+FFFF become surrogate pairs, so the QString can have more UTF-16 units
    // than Length.
    return QString::fromUcs4(Text.data(), qsizetype(Text.size()));
}

QString RandomText(TDraw& Draw, int Length)
{
    // Only positions strictly between the first and the last may hold NUL. Length 1 therefore
    // never gets one, and Length 0 gives an empty text before the blanks.
    std::u32string text;
    for (int i = 0; i < Length; ++i)
        text += RandomCharacter(Draw, i > 0 && i + 1 < Length);
    // Blanks at the ends now and then.
    if (Draw.Below(4) == 0)
        text.insert(0, std::u32string(1 + Draw.Below(3), U' '));
    if (Draw.Below(4) == 0)
        text += std::u32string(1 + Draw.Below(3), U' ');
    return FromCodePoints(text);
}

QByteArray RandomBytes(TDraw& Draw, int Length)
{
    // Every byte is assigned in the loop, so Qt::Uninitialized leaves nothing undefined.
    QByteArray bytes(Length, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(Draw.Below(256));
    return bytes;
}

QString DateText(const QDate& Date)
{
    return Date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateTimeText(const QDate& Date, const QTime& Time)
{
    // Written to the second, so the millisecond part is not part of any case.
    return QDateTime(Date, Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class TCaseList
{
public:
    // Numbers each case as the list size plus one, so cases are numbered 1, 2, 3 … in the order
    // they are added.
    void Add(TValueColumn Column, const QVariant& Value) { FCases.append({int(FCases.size()) + 1, Column, Value}); }
    QList<TValueCase> Cases() const { return FCases; }

private:
    QList<TValueCase> FCases;
};

// "x", NUL, "y".
QString InnerNul()
{
    // Built from single characters so the NUL is kept as the middle one of three.
    return QString(QChar(u'x')) + QChar(u'\0') + QChar(u'y');
}

void AddTextEdges(TCaseList& Cases)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // One short of ShortTextSize. Adding ä fills the column exactly. The emoji fills it in code
    // points but needs one more UTF-16 unit, and the added z goes one code point past.
    const QString a39(ShortTextSize - 1, u'a');
    // Covers quoting and escaping, SQL-like text, wildcards, blanks and control characters, an
    // inner NUL, a BOM, supplementary characters, and lengths at, past and padded around
    // ShortTextSize.
    for (const QString& text : {
             QStringLiteral("'"),
             QStringLiteral("''"),
             QStringLiteral("\""),
             QStringLiteral("\\"),
             QStringLiteral("a\\"),
             QStringLiteral("\\'"),
             QStringLiteral("'\\''"),
             QStringLiteral("x'; delete from Werte; --"),
             QStringLiteral("%_"),
             QStringLiteral("   "),
             QStringLiteral("\t\r\n"),
             QStringLiteral(" \x01 x \x1F "),
             QStringLiteral("a\x7F"),
             InnerNul(),
             QStringLiteral("\u00A0nbsp\u00A0"),
             QStringLiteral("\uFEFFbom"),
             QStringLiteral("{\\rtf} ist keine RTF-Datei"),
             emoji,
             QString::fromUcs4(U"\U00010000\U0010FFFD\U000E0041"),
             QString(ShortTextSize, u'b'),
             QString(ShortTextSize + 1, u'c'),
             a39 + u'\u00E4',
             a39 + emoji,
             a39 + emoji + u'z',
             QString(ShortTextSize, u'd') + QStringLiteral("   "),
             QStringLiteral("   ") + QString(ShortTextSize, u'e'),
         })
        Cases.Add(vcKurz, text);
    for (const QString& text : {QStringLiteral("'"), QStringLiteral("\\"), InnerNul(), emoji,
                                QStringLiteral("\u20AC \u00E4\u00F6\u00FC\u00DF \u0151"), QStringLiteral("  memo  ")})
        Cases.Add(vcLang, text);
}

void AddNumberEdges(TCaseList& Cases)
{
    // The 16-bit bounds, their neighbours, and one value past each end (32768 and -32769).
    for (const qint64 v : {-32768LL, -32767LL, -1LL, 0LL, 1LL, 32766LL, 32767LL, 32768LL, -32769LL})
        Cases.Add(vcKlein, qlonglong(v));
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    // intMax + 1 and intMin - 1 are computed in qint64, so they lie just outside the 32-bit range
    // without overflowing.
    for (const qint64 v : {intMin, intMin + 1, qint64(0), intMax - 1, intMax, intMax + 1, intMin - 1})
        Cases.Add(vcGanz, qlonglong(v));
    constexpr qint64 bigMin = std::numeric_limits<qint64>::min();
    constexpr qint64 bigMax = std::numeric_limits<qint64>::max();
    for (const qint64 v : {bigMin, bigMin + 1, qint64(-1), qint64(0), bigMax - 1, bigMax, intMax + 1})
        Cases.Add(vcGross, qlonglong(v));
    using limits = std::numeric_limits<double>;
    // Covers signed zero, fractions with no exact binary form, the largest and smallest normal
    // values, the smallest subnormal, and epsilon.
    for (const double v : {0.0, -0.0, 1.0 / 3, 0.1, -2.5, 1e-300, -1e300, 123456789012345678.0, limits::max(),
                           -limits::max(), limits::min(), -limits::min(), limits::denorm_min(), limits::epsilon()})
        Cases.Add(vcZahl, v);
    // Amounts as text with up to four decimals and up to eleven integer digits.
    for (const char* v : {"0", "0.0001", "-0.0001", "12.5", "-7", "99999999999.9999", "-99999999999.9999"})
        Cases.Add(vcBetrag, QString::fromLatin1(v));
}

void AddDateEdges(TCaseList& Cases, const QDate& Today)
{
    // The dates around last follow the day of the run, so those case values change with Today
    // while their count stays the same.
    const QDate last = Today.addDays(3650);
    for (const QDate& d : {QDate(1800, 6, 1), QDate(1899, 12, 31), QDate(1900, 1, 1), QDate(1900, 2, 28),
                           QDate(1919, 12, 31), QDate(1920, 1, 1), QDate(2000, 2, 29), QDate(2024, 2, 29),
                           QDate(2023, 12, 31), last.addDays(-1), last, last.addDays(1), QDate(9999, 12, 31)})
        Cases.Add(vcTag, DateText(d));
    const QTime midnight(0, 0);
    const QTime lastSecond(23, 59, 59);
    for (const auto& [d, t] : std::initializer_list<std::pair<QDate, QTime>>{
             {QDate(1899, 12, 31), lastSecond},
             {QDate(1900, 1, 1), midnight},
             {QDate(1919, 12, 31), lastSecond},
             {QDate(1920, 1, 1), midnight},
             {QDate(1920, 1, 1), QTime(0, 0, 1)},
             {QDate(2000, 2, 29), lastSecond},
             {QDate(2024, 2, 29), midnight},
             {QDate(2024, 2, 29), QTime(12, 0)},
             {last.addDays(-1), lastSecond},
             {last, midnight},
             {last, QTime(0, 0, 1)},
             {QDate(2200, 1, 1), midnight},
         })
        Cases.Add(vcZeit, DateTimeText(d, t));
}

void AddBinaryEdges(TCaseList& Cases, TDraw& Draw)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QByteArray reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    // Covers all 256 byte values in both orders, a lone NUL, blank and quote bytes, and 200 KiB of
    // random bytes.
    for (const QByteArray& bytes : {all, reversed, QByteArray(1, '\0'), QByteArray("   "), QByteArray("\t\n"),
                                    QByteArray("'\\\""), RandomBytes(Draw, 200 * 1024)})
        Cases.Add(vcDaten, bytes);
    // An empty value: its text is empty, so statement mode leaves the column out.
    Cases.Add(vcDaten, QByteArray(""));
}

void AddRandomValues(TCaseList& Cases, TDraw& Draw, const QDate& Today)
{
    for (int i = 0; i < 90; ++i) {
        // Lengths around the column's size more often than others.
        const int length =
            Draw.Below(2) == 0 ? int(Draw.Below(ShortTextSize + 6)) : ShortTextSize - 2 + int(Draw.Below(5));
        Cases.Add(vcKurz, RandomText(Draw, length));
    }
    for (int i = 0; i < 20; ++i)
        Cases.Add(vcLang, RandomText(Draw, 1 + int(Draw.Below(300))));
    // Memos of 100 kB and more.
    for (int i = 0; i < 2; ++i)
        Cases.Add(vcLang, RandomText(Draw, 60 * 1024 + int(Draw.Below(20 * 1024))));
    for (int i = 0; i < 10; ++i) {
        // Small and whole numbers are drawn within their 16-bit and 32-bit ranges; Bits
        // reinterpreted as signed can be any qint64.
        Cases.Add(vcKlein, qlonglong(Draw.Between(-32768, 32767)));
        Cases.Add(vcGanz, qlonglong(Draw.Between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        Cases.Add(vcGross, qlonglong(Draw.Bits()));
    }
    for (int i = 0; i < 20; ++i) {
        // Any finite double, from its bits.
        double value = 0;
        do {
            // The 64 bits are copied into the double; NaN and infinity are drawn again, so every
            // stored value is finite.
            const quint64 bits = Draw.Bits();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        Cases.Add(vcZahl, value);
    }
    for (int i = 0; i < 10; ++i) {
        // units is the amount times 10000. For example, -1234567 gives "-123.4567" and 5 gives
        // "0.0005": the sign is written separately and the fraction is padded to four digits.
        const qint64 units = Draw.Between(-999999999999999LL, 999999999999999LL);
        Cases.Add(vcBetrag, QStringLiteral("%1%2.%3")
                                .arg(units < 0 ? QStringLiteral("-") : QString())
                                .arg(qAbs(units) / 10000)
                                .arg(qAbs(units) % 10000, 4, 10, QLatin1Char('0')));
    }
    const QDate first(1890, 1, 1);
    // Dates run from 1890-01-01 to Today plus 3700 days, both ends included.
    const qint64 days = first.daysTo(Today.addDays(3700));
    for (int i = 0; i < 15; ++i) {
        const QDate d = first.addDays(Draw.Between(0, days));
        Cases.Add(vcTag, DateText(d));
        // The date-time shares the day and adds a second between 0 and 86399.
        Cases.Add(vcZeit, DateTimeText(d, QTime(0, 0).addSecs(int(Draw.Below(86400)))));
    }
    for (int i = 0; i < 10; ++i)
        Cases.Add(vcDaten, RandomBytes(Draw, 1 + int(Draw.Below(64))));
}

} // namespace

QString ValueColumnName(TValueColumn Column)
{
    static const char* const names[] = {"Kurz", "Lang",   "Klein", "Ganz", "Gross",
                                        "Zahl", "Betrag", "Tag",   "Zeit", "Daten"};
    // Indexes by the enum's numeric value, so the order of names must follow the order of
    // TValueColumn's enumerators.
    return QString::fromLatin1(names[Column]);
}

QList<TValueCase> MakeValueCases(std::uint32_t Seed, const QDate& Today)
{
    // The adders must run in this order: the case numbers follow it, and the binary and random
    // adders draw from the same generator one after the other.
    TDraw draw(Seed);
    TCaseList cases;
    AddTextEdges(cases);
    AddNumberEdges(cases);
    AddDateEdges(cases, Today);
    AddBinaryEdges(cases, draw);
    AddRandomValues(cases, draw, Today);
    return cases.Cases();
}

QString DescribeValue(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = Value.toByteArray();
        // Shows the byte count and the first 24 bytes as hex.
        return QStringLiteral("%1 bytes %2").arg(bytes.size()).arg(QString::fromLatin1(bytes.left(24).toHex()));
    }
    if (Value.typeId() == QMetaType::Double)
        return QString::number(Value.toDouble(), 'g', 17);
    const QString text = Value.toString();
    QString shown;
    for (const char32_t c : text.left(60).toUcs4()) {
        if (c >= 0x20 && c < 0x7F)
            shown += QChar(c);
        else
            shown += QStringLiteral("\\u{%1}").arg(quint32(c), 0, 16);
    }
    // The size counts UTF-16 units, so a supplementary character counts twice.
    if (text.size() > 60)
        shown += QStringLiteral("... (%1 characters)").arg(text.size());
    return shown;
}
