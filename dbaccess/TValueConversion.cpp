/*
 * Turns raw driver values into the canonical QVariant for a field type and reads date texts.
 * ToCanonical dispatches on the type to ToWhole, ToBool, ToDateTime or ToDecimalText, and a false
 * result means the value cannot be represented. Null input always gives null. Every date-time is
 * built through PlainDateTime, and ParseDateTime tries the fixed-layout reader before the general
 * pattern.
 */
#include "TValueConversion.h"

#include <cmath>
#include <limits>
#include <QLocale>
#include <QRegularExpression>

namespace ValueConversion {

// UTC has no daylight-saving gaps, so every date and time stays exactly as given.
QDateTime PlainDateTime(const QDate& Date, const QTime& Time)
{
    return QDateTime(Date, Time, Qt::UTC);
}

namespace {

// The value of the Count digits at Text[From], -1 where one of them is no digit.
int DigitsAt(const QString& Text, int From, int Count)
{
    // Does no bounds check; callers have already checked the length. "07" gives 7 and "0a" gives
    // -1.
    int value = 0;
    for (int i = From; i < From + Count; ++i) {
        const char16_t c = Text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form databases give most often, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", read without the
// general pattern; false where Text has another form.
bool ParseCommonDateTime(const QString& Text, QDateTime& Out)
{
    // Only these two exact lengths qualify. Fractions, one-digit fields or spaces go to the
    // general pattern, and an impossible month or day fails the validity check.
    const qsizetype length = Text.size();
    if (length != 10 && length != 19)
        return false;
    if (Text[4] != u'-' || Text[7] != u'-')
        return false;
    const int year = DigitsAt(Text, 0, 4), month = DigitsAt(Text, 5, 2), day = DigitsAt(Text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    int hour = 0, minute = 0, second = 0;
    if (length == 19) {
        if ((Text[10] != u' ' && Text[10] != u'T') || Text[13] != u':' || Text[16] != u':')
            return false;
        hour = DigitsAt(Text, 11, 2), minute = DigitsAt(Text, 14, 2), second = DigitsAt(Text, 17, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return false;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    Out = PlainDateTime(date, time);
    return true;
}

} // namespace

bool ParseDateTime(const QString& Text, QDateTime& Out)
{
    // The general pattern also accepts surrounding spaces, one-digit month, day or hour, a missing
    // seconds field, and a fraction after "." or ",".
    if (ParseCommonDateTime(Text, Out))
        return true;
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*$)"));
    const auto m = pattern.match(Text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        // The fraction is padded or cut to milliseconds: "5" becomes 500 and "123456" becomes 123.
        // A missing seconds field reads as 0.
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
        if (!time.isValid())
            return false;
    }
    Out = PlainDateTime(date, time);
    return true;
}

bool ToDecimalText(const QVariant& Raw, QString& Out)
{
    switch (Raw.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = Raw.toDouble();
        if (!std::isfinite(d))
            return false;
        Out = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // For example, 1e-7 is printed with ten decimals as "0.0000001000", and the trailing zeros
        // are then removed.
        if (Out.contains(QLatin1Char('e'))) // decimal literals carry no exponent
            Out = QString::number(d, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        return true;
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: Out = Raw.toString(); return true;
    default: {
        // Only plain decimals are accepted, without exponent. Spaces are trimmed and a leading "+"
        // is dropped, so " +12.50 " gives "12.50".
        static const QRegularExpression decimal(QStringLiteral(R"(^\s*[-+]?(\d+(\.\d*)?|\.\d+)\s*$)"));
        const QString text = Raw.toString();
        if (!decimal.match(text).hasMatch())
            return false;
        Out = text.trimmed();
        if (Out.startsWith(QLatin1Char('+')))
            Out.remove(0, 1);
        return true;
    }
    }
}

namespace {

bool ToWhole(const QVariant& Raw, qlonglong& Out)
{
    switch (Raw.typeId()) {
    case QMetaType::Bool: Out = Raw.toBool() ? 1 : 0; return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = Raw.toDouble();
        // llround rounds halves away from zero, so 2.5 gives 3. The limit of 9.2e18 stays under
        // the qint64 maximum of about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        Out = qlonglong(std::llround(d));
        return true;
    }
    case QMetaType::ULongLong:
        Out = qlonglong(Raw.toULongLong());
        // Out is filled even for values above the qint64 range, but then the result is false.
        return Raw.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: Out = Raw.toLongLong(); return true;
    default: {
        bool ok = false;
        Out = Raw.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            // Decimal texts with a zero fraction ("12.0000") are whole numbers too.
            const double d = Raw.toString().trimmed().toDouble(&ok);
            // "12.5" fails here, while "12.0000" gives 12.
            if (!ok || d != std::floor(d) || std::fabs(d) > 9.2e18)
                return false;
            Out = qlonglong(d);
        }
        return true;
    }
    }
}

// "true" and "false" are matched in any case; otherwise any whole number counts, non-zero being
// true. "2" gives true, "0.0" gives false, and "yes" fails.
bool ToBool(const QVariant& Raw, bool& Out)
{
    if (Raw.typeId() == QMetaType::Bool) {
        Out = Raw.toBool();
        return true;
    }
    const QString text = Raw.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Out = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Out = false;
        return true;
    }
    qlonglong n = 0;
    if (!ToWhole(Raw, n))
        return false;
    Out = n != 0;
    return true;
}

bool ToDateTime(const QVariant& Raw, QDateTime& Out)
{
    switch (Raw.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = Raw.toDateTime();
        // The time zone is dropped while the fields are kept, so a local value keeps its
        // wall-clock reading.
        Out = PlainDateTime(dt.date(), dt.time());
        return dt.isValid();
    }
    case QMetaType::QDate: Out = PlainDateTime(Raw.toDate()); return Raw.toDate().isValid();
    // A bare time is placed on the fixed day in the code.
    case QMetaType::QTime: Out = PlainDateTime(QDate(1899, 12, 30), Raw.toTime()); return Raw.toTime().isValid();
    default: return ParseDateTime(Raw.toString(), Out);
    }
}

} // namespace

bool ToCanonical(const QVariant& Raw, TFieldType Type, QVariant& Out)
{
    if (Raw.isNull()) {
        Out = QVariant();
        return true;
    }
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftUnknown:
        // Byte arrays are decoded as UTF-8, and dates become "yyyy-MM-dd" texts, with the time for
        // date-times.
        if (Raw.typeId() == QMetaType::QByteArray)
            Out = QString::fromUtf8(Raw.toByteArray());
        else if (Raw.typeId() == QMetaType::QDateTime || Raw.typeId() == QMetaType::QDate) {
            QDateTime dt;
            ToDateTime(Raw, dt);
            Out = Raw.typeId() == QMetaType::QDate ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                                   : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else
            Out = Raw.toString();
        return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftByte:
    case ftLargeint:
    case ftAutoInc: {
        qlonglong n = 0;
        if (!ToWhole(Raw, n))
            return false;
        Out = n;
        return true;
    }
    case ftFloat: {
        bool ok = true;
        const double d =
            Raw.typeId() == QMetaType::QString ? Raw.toString().trimmed().toDouble(&ok) : Raw.toDouble(&ok);
        if (!ok)
            return false;
        Out = d;
        return true;
    }
    case ftCurrency:
    case ftBCD: {
        QString text;
        if (!ToDecimalText(Raw, text))
            return false;
        Out = text;
        return true;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        QDateTime dt;
        if (!ToDateTime(Raw, dt))
            return false;
        if (Type == ftDate)
            Out = dt.date();
        else if (Type == ftTime)
            Out = dt.time();
        else
            Out = dt;
        return true;
    }
    case ftBoolean: {
        bool b = false;
        if (!ToBool(Raw, b))
            return false;
        Out = b;
        return true;
    }
    case ftBytes:
    case ftVarBytes:
    // Text is stored as its UTF-8 bytes.
    case ftBlob: Out = Raw.typeId() == QMetaType::QString ? Raw.toString().toUtf8() : Raw.toByteArray(); return true;
    }
    return false;
}

} // namespace ValueConversion
