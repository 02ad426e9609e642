/*
 * Turns dates, texts, truth values and bytes into SQL literals in the dialect that DBSystem gives
 * for a provider. It also reads maximum IDs and row counts through queries, and copies field
 * values between open datasets. Date literals are built by the Append helpers, which write fixed
 * two-digit groups and take the time separator from the current regional settings, cached per
 * locale. Copied dates are limited by MinCopy and MaxCopy, which stay invalid, and so impose no
 * bound, until InitCopyDates sets them. CopyRecordFields walks the source fields and hands each
 * one to CopyFieldValue, which absorbs a std::exception field by field.
 */
#include "uDBUtils_Unidac.h"

#include "Exception.h"
#include "TDataSet.h"
#include "TDBSystem.h"
#include "TUniQuery.h"
#include "TValueConversion.h"
#include "Win1252.h"

#include <QLocale>
#include <QRegularExpression>

using ValueConversion::PlainDateTime;

namespace {

// Default-constructed and therefore invalid, so IsBound rejects both bounds until InitCopyDates
// assigns them.
QDateTime MinCopy;
QDateTime MaxCopy;

// The value 0 of a date-time: the day before the first day the programs regard as a date.
QDateTime ZeroDateTime()
{
    return PlainDateTime(QDate(1899, 12, 30));
}

// An invalid date-time stands for the value 0, so the literal of an invalid value reads
// 1899-12-30.
QDateTime OrZero(const QDateTime& Value)
{
    return Value.isValid() ? Value : ZeroDateTime();
}

// The separator the regional settings put after the hour ("HH:mm" gives ":"). The default
// locale follows the system's regional settings on every platform.
QString SeparatorOfTimeFormat(const QString& Format)
{
    // Scans to the first hour letter, skips the whole run of hour letters, then takes the next
    // character unless it is a letter, a digit, a quote or a blank. "HH:mm" gives ":" and "h.mm
    // AP" gives ".", while "HH 'h' mm", or a format with no hour at all, falls back to ":".
    qsizetype i = 0;
    while (i < Format.size() && Format[i] != u'h' && Format[i] != u'H')
        ++i;
    if (i >= Format.size())
        return QStringLiteral(":");
    while (i < Format.size() && (Format[i] == u'h' || Format[i] == u'H'))
        ++i;
    if (i >= Format.size() || Format[i].isLetterOrNumber() || Format[i] == u'\'' || Format[i].isSpace())
        return QStringLiteral(":");
    return QString(Format[i]);
}

// A migration writes this for every date it copies: the separator is worked out once per
// regional setting.
QString RegionalTimeSeparator()
{
    // The static pair caches the separator of the locale last seen. A QLocale built anew on each
    // call notices a changed default locale and recomputes, so the format is parsed once per
    // setting, not once per date.
    static QLocale known;
    static QString separator = SeparatorOfTimeFormat(known.timeFormat(QLocale::ShortFormat));
    const QLocale locale;
    if (locale != known) {
        known = locale;
        separator = SeparatorOfTimeFormat(locale.timeFormat(QLocale::ShortFormat));
    }
    return separator;
}

// Appends the two last digits of Value.
void AppendTwoDigits(QString& Text, int Value)
{
    // Value / 10 % 10 keeps only the tens digit whatever the size of Value, so the year 2021 is
    // written by two calls: 20 gives "20" and 2021 gives "21".
    Text += QChar(u'0' + Value / 10 % 10);
    Text += QChar(u'0' + Value % 10);
}

// Appends the year with four digits at least, then month and day, each after Separator.
void AppendDatePart(QString& Text, const QDate& Date, QStringView Separator)
{
    // Years 0 to 9999 take the two-digit path (2021 gives "20" then "21", and 7 gives "00" then
    // "07"). Any other year is formatted by QString::arg with zero padding to a width of four.
    const int year = Date.year();
    if (year >= 0 && year <= 9999) {
        AppendTwoDigits(Text, year / 100);
        AppendTwoDigits(Text, year);
    } else {
        Text += QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    }
    // An empty Separator, as dlCompactDate passes, runs the parts together: 2021-02-19 gives
    // 20210219.
    Text += Separator;
    AppendTwoDigits(Text, Date.month());
    Text += Separator;
    AppendTwoDigits(Text, Date.day());
}

// Appends hours, minutes and seconds, separated as the regional settings separate them.
void AppendTimePart(QString& Text, const QTime& Time)
{
    // Read once, so hours, minutes and seconds share one separator. Milliseconds are never
    // written.
    const QString sep = RegionalTimeSeparator();
    AppendTwoDigits(Text, Time.hour());
    Text += sep;
    AppendTwoDigits(Text, Time.minute());
    Text += sep;
    AppendTwoDigits(Text, Time.second());
}

QString DatePart(const QDate& Date, QStringView Separator)
{
    QString text;
    AppendDatePart(text, Date, Separator);
    return text;
}

QString TimePart(const QTime& Time)
{
    QString text;
    AppendTimePart(text, Time);
    return text;
}

// A date bound counts only when it lies after the value 0.
bool IsBound(const QDateTime& Bound)
{
    // The value 0 and anything before it count as no bound.
    return Bound.isValid() && Bound > ZeroDateTime();
}

// Opens Sql and reads the column MaxID as a 64-bit integer. GetNewID and GetMaxID share this and
// differ only in the added 1.
qint64 ReadMaxID(TUniConnection* AConnection, const QString& Sql)
{
    std::unique_ptr<TUniQuery> query = CreateQuery(AConnection);
    query->SetSQL(Sql);
    query->Open();
    return query->FieldByName(QStringLiteral("MaxID")).AsLargeInt();
}

} // namespace

QString DateToAccessLiteral(const QDateTime& AValue)
{
    const QDateTime value = OrZero(AValue);
    QString text = DatePart(value.date(), QStringLiteral("-"));
    // Only exactly 0:00:00.000 counts as no time of day. A value at 0:00:00.500 therefore gets a
    // time part, which its seconds-only text writes as 00:00:00.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + TimePart(value.time());
    return QStringLiteral("{date ") + QuotedStr(text) + QLatin1Char('}');
}

QString DateToSQLLiteral(TDBProviderType AProviderType, const QDateTime& AValue)
{
    const QDateTime value = OrZero(AValue);
    const bool hasTime = value.time() != QTime(0, 0);
    // The texts hold digits and separators only: quoting them only adds the quotes.
    QString text;
    text.reserve(32);
    // Each case writes the opening quote or prefix and the date, and withTime then decides the
    // time part. dlDateOnly always drops it, dlTimestamp always writes it (00:00:00 at midnight),
    // and dlCompactDate and dlIsoDate write it only when the time is not midnight.
    bool withTime = hasTime;
    switch (DBSystem(AProviderType).DateForm) {
    // Returns whole, so the shared closing quote below is never added to the ODBC form.
    case dlOdbcDate: return DateToAccessLiteral(value);
    case dlCompactDate:
        text += u'\'';
        AppendDatePart(text, value.date(), QStringView());
        break;
    case dlDateOnly:
        text += u'\'';
        AppendDatePart(text, value.date(), u"-");
        withTime = false;
        break;
    case dlTimestamp:
        text += QStringLiteral("timestamp '");
        AppendDatePart(text, value.date(), u"-");
        withTime = true;
        break;
    case dlIsoDate:
        text += u'\'';
        AppendDatePart(text, value.date(), u"-");
        break;
    }
    if (withTime) {
        text += u' ';
        AppendTimePart(text, value.time());
    }
    text += u'\'';
    return text;
}

QString TextToSQLLiteral(TDBProviderType AProviderType, const QString& AValue)
{
    // Takes DBSystem's default; a connected MySQL server may differ, which ServerBackslashEscapes
    // finds out.
    return TextToSQLLiteral(AProviderType, AValue, DBSystem(AProviderType).BackslashEscapes);
}

QString TextToSQLLiteral(TDBProviderType, const QString& AValue, bool BackslashEscapes)
{
    QString text = AValue;
    // Backslashes are doubled before QuotedStr adds the quotes: a\b becomes 'a\\b' with
    // BackslashEscapes and 'a\b' without.
    if (BackslashEscapes)
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QuotedStr(text);
}

bool ServerBackslashEscapes(TUniConnection* AConnection, TDBProviderType AProviderType)
{
    // Only MySQL is asked. A null connection or any other provider takes DBSystem's value without
    // a query.
    if (AProviderType != dbpMySQL || !AConnection)
        return DBSystem(AProviderType).BackslashEscapes;
    try {
        TUniQuery mode(AConnection);
        mode.SetSQL(QStringLiteral("select @@SESSION.sql_mode as M"));
        mode.Open();
        return !mode.FieldByName(QStringLiteral("M")).AsString().contains(QLatin1String("NO_BACKSLASH_ESCAPES"));
    } catch (const Exception&) {
        return DBSystem(AProviderType).BackslashEscapes;
    }
}

QString BooleanToSQLLiteral(TDBProviderType AProviderType, bool AValue)
{
    const TDBSystem& system = DBSystem(AProviderType);
    return AValue ? system.TrueLiteral : system.FalseLiteral;
}

QString BinaryToSQLLiteral(TDBProviderType AProviderType, const QByteArray& AValue)
{
    const TDBSystem& system = DBSystem(AProviderType);
    // The bytes 0x0A and 0xFF give "0AFF" between the system's prefix and suffix; an empty array
    // gives the prefix and suffix alone.
    return system.BinaryPrefix + QString::fromLatin1(AValue.toHex().toUpper()) + system.BinarySuffix;
}

qint64 GetNewID(TUniConnection* AConnection, const QString& ATableName, const QString& AFieldName)
{
    // The maximum plus one, worked out on the client: for existing IDs 1, 2 and 7 the new ID is 8.
    return ReadMaxID(AConnection,
                     QStringLiteral("select Max(") + AFieldName + QStringLiteral(") as MaxID from ") + ATableName)
           + 1;
}

qint64 GetMaxID(TUniConnection* AConnection, const QString& ATableName, const QString& AFieldName)
{
    return ReadMaxID(AConnection,
                     QStringLiteral("SELECT MAX(") + AFieldName + QStringLiteral(") AS MaxID FROM ") + ATableName);
}

qint64 CountStatementRows(TUniConnection* AConnection, const QString& Statement)
{
    TUniQuery query(AConnection);
    // Statement is wrapped as a derived table aliased C, so it must be a SELECT the server accepts
    // as a subquery.
    query.SetSQL(QStringLiteral("select count(*) as Anzahl from (") + Statement + QStringLiteral(") C"));
    query.Open();
    return query.FieldByName(QStringLiteral("Anzahl")).AsLargeInt();
}

std::unique_ptr<TUniQuery> CreateQuery(TUniConnection* AConnection)
{
    return std::make_unique<TUniQuery>(AConnection);
}

std::unique_ptr<TUniQuery> CreateReadOnlyQuery(TUniConnection* AConnection)
{
    std::unique_ptr<TUniQuery> query = CreateQuery(AConnection);
    query->SetReadOnly(true);
    return query;
}

void InitCopyDates(const QDate& Today)
{
    // The lower bound is fixed and the upper bound moves with Today: 2021-02-19 plus 3650 days
    // gives 2031-02-17.
    MinCopy = PlainDateTime(QDate(1920, 1, 1));
    MaxCopy = PlainDateTime(Today.addDays(3650));
}

QDateTime MinCopyDate()
{
    return MinCopy;
}

QDateTime MaxCopyDate()
{
    return MaxCopy;
}

void CopyRecordFields(TDataSet& ASource, TDataSet& ADest, const QString& AExcept, bool AAlways)
{
    const QLocale locale;
    // Both the list and each name are upper-cased by the default locale, and the list is wrapped
    // in ";". AExcept "Id;Name" becomes ";ID;NAME;", which matches the field ID but not IDX.
    const QString exceptList = QLatin1Char(';') + locale.toUpper(AExcept) + QLatin1Char(';');
    for (int i = 0; i < ASource.FieldCount(); ++i) {
        const TField* field = ASource.Fields(i);
        // Fields of any kind other than data are skipped.
        if (field->FieldKind() != fkData)
            continue;
        const QString name = field->FieldName();
        if (!AExcept.isEmpty() && exceptList.contains(QLatin1Char(';') + locale.toUpper(name) + QLatin1Char(';'))
            && (AAlways || ADest.State() == dsEdit))
            continue;
        const TField* dest = ADest.FindField(name);
        if (!dest)
            continue;
        // The copy rule follows the destination field's type, not the source's.
        CopyFieldValue(ASource, ADest, name, dest->DataType());
    }
}

void CopyFieldValue(TDataSet& ASource, TDataSet& ADest, const QString& AFieldName, TFieldType ADataType)
{
    // The field look-ups sit inside the try too, so a failure raised as a std::exception leaves
    // only this field unchanged.
    try {
        const TField& source = ASource.FieldByName(AFieldName);
        TField& dest = ADest.FieldByName(AFieldName);
        switch (ADataType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftFixedWideChar: {
            // Trimmed first, then cut: with Size 5, "  abcdefg " becomes "abcdefg" and then
            // "abcde". A text of blanks alone ends empty and clears the field.
            QString text = TrimControl(source.AsString());
            if (dest.Size() > 0)
                text = LeftCharacters(text, dest.Size());
            text.isEmpty() ? dest.Clear() : dest.SetAsString(text);
            break;
        }
        case ftWideMemo: {
            // The round trip through Windows-1252 replaces the characters that code page lacks.
            // Trimming comes before the encoding.
            const QString text = DecodeWin1252(EncodeWin1252(TrimControl(source.AsString())));
            text.isEmpty() ? dest.Clear() : dest.SetAsString(text);
            break;
        }
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
            // The whole value, whatever the width of the two columns: a value the destination
            // cannot hold makes its row fail when posted instead of leaving the column empty.
            if (!source.IsNull())
                dest.SetAsLargeInt(source.AsLargeInt());
            break;
        case ftFloat:
            if (!source.IsNull())
                dest.SetAsFloat(source.AsFloat());
            break;
        case ftDate:
        case ftTime:
        case ftDateTime: {
            if (source.IsNull())
                break;
            const QDateTime value = source.AsDateTime();
            // A date out of range is skipped, not clamped, so the destination field keeps whatever
            // it held.
            if (IsBound(MinCopy) && value < MinCopy)
                break;
            if (IsBound(MaxCopy) && value > MaxCopy)
                break;
            dest.SetAsDateTime(value);
            break;
        }
        // Auto-increment columns are never written.
        case ftAutoInc: break;
        case ftUnknown:
        case ftMemo:
        case ftByte:
        case ftCurrency:
        case ftBCD:
        case ftBoolean:
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
            if (!source.IsNull())
                dest.SetValue(source.Value());
            break;
        }
    } catch (const std::exception&) {
        // The field keeps what it held; the next field is copied all the same.
    }
}

QString TrimControl(const QString& Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    // Moves inward from both ends over code units up to U+0020: "\t ab \n" gives "ab", and an
    // all-blank text gives empty once first meets last.
    while (first < last && Text[first].unicode() <= 0x20)
        ++first;
    while (last > first && Text[last - 1].unicode() <= 0x20)
        --last;
    return Text.mid(first, last - first);
}

QString LeftCharacters(const QString& Text, qsizetype Count)
{
    qsizetype end = 0;
    // Counts characters, stepping over two code units for a valid surrogate pair; a lone surrogate
    // counts as one. For Count 2 and a text of 'a', one surrogate pair, 'b', end reaches 3 and
    // three code units come back. Count 0 gives empty text.
    for (qsizetype characters = 0; end < Text.size() && characters < Count; ++characters)
        end += Text[end].isHighSurrogate() && end + 1 < Text.size() && Text[end + 1].isLowSurrogate() ? 2 : 1;
    return end == Text.size() ? Text : Text.left(end);
}
