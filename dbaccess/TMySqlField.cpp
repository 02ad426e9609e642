/*
 * Describes one column of a MySQL or MariaDB text-protocol result and converts its values. The
 * constructor maps the field's type, flags and character set to the column info and to a private
 * kind with the QMetaType of its values. Value then dispatches on that kind to parse the text the
 * server sent. The parsing helpers accept only the fixed layouts the server writes, and fall back
 * either to the raw text or to a null of the column's type.
 */
#include "TMySqlField.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>

#include <mysql.h>

#include <charconv>
#include <limits>

namespace {

constexpr unsigned BinaryCharset = 63;

// Takes the maximum bytes per character from the client library's character set table. It falls
// back to Default (at least 1) when the number is unknown or reports no length.
int CharBytes(unsigned CharsetNr, int Default)
{
    const MARIADB_CHARSET_INFO* Info = mariadb_get_charset_by_nr(CharsetNr);
    return Info && Info->char_maxlen > 0 ? int(Info->char_maxlen) : qMax(Default, 1);
}

// MariaDB reports JSON columns as LONGTEXT and names the format only in the extended metadata.
bool IsJsonFormat(const MYSQL_FIELD& Field)
{
    MARIADB_CONST_STRING Format{nullptr, 0};
    // True only when the format attribute exists and equals "json", ignoring letter case.
    return mariadb_field_attr(&Format, &Field, MARIADB_FIELD_ATTR_FORMAT_NAME) == 0 && Format.str
           && QByteArray::fromRawData(Format.str, qsizetype(Format.length)).compare("json", Qt::CaseInsensitive) == 0;
}

// TINY/-/MEDIUM/LONG by the largest number of characters (or bytes) the column holds.
QString LobSizeName(unsigned long Units, const char* Suffix)
{
    // For example, 255 units give "TINY", 65535 give "", 65536 give "MEDIUM", and anything above
    // 16777215 gives "LONG".
    const char* Prefix = Units <= 0xFFUL ? "TINY" : Units <= 0xFFFFUL ? "" : Units <= 0xFFFFFFUL ? "MEDIUM" : "LONG";
    return QString::fromLatin1(Prefix) + QString::fromLatin1(Suffix);
}

// Digits at Text[0..Count); -1 when one of them is no digit.
int Digits(const char* Text, int Count)
{
    int Result = 0;
    for (int I = 0; I < Count; ++I) {
        if (Text[I] < '0' || Text[I] > '9')
            return -1;
        Result = Result * 10 + (Text[I] - '0');
    }
    return Result;
}

// Milliseconds of a fraction ".f..." at Text (truncated, as a wider fraction cannot round into
// the next second).
int Millis(const char* Text, const char* End)
{
    if (Text >= End || *Text != '.')
        return 0;
    int Result = 0;
    int Count = 0;
    // Reads exactly three places and pads missing digits with zeros. For example, ".5" gives 500
    // and ".123456" gives 123.
    for (++Text; Count < 3; ++Count) {
        const bool Digit = Text < End && *Text >= '0' && *Text <= '9';
        Result = Result * 10 + (Digit ? *Text++ - '0' : 0);
    }
    return Result;
}

QDate ParseDate(const char* Text, unsigned long Length)
{
    // Only the "YYYY-MM-DD" layout is accepted, and any further text is ignored.
    if (Length < 10 || Text[4] != '-' || Text[7] != '-')
        return {};
    const int Year = Digits(Text, 4);
    const int Month = Digits(Text + 5, 2);
    const int Day = Digits(Text + 8, 2);
    if (Year < 0 || Month < 0 || Day < 0)
        return {};
    // A zero date such as "0000-00-00" makes an invalid QDate, which Value turns into a null.
    return QDate(Year, Month, Day);
}

// "HH:MM:SS[.f]" of a time of day; an invalid QTime for anything else.
QTime ParseTimeOfDay(const char* Text, unsigned long Length)
{
    // A duration such as "838:59:59" fails here because its third character is not ':'. An hour of
    // 24 or more makes QTime invalid as well.
    if (Length < 8 || Text[2] != ':' || Text[5] != ':')
        return {};
    const int Hour = Digits(Text, 2);
    const int Minute = Digits(Text + 3, 2);
    const int Second = Digits(Text + 6, 2);
    if (Hour < 0 || Minute < 0 || Second < 0)
        return {};
    return QTime(Hour, Minute, Second, Millis(Text + 8, Text + Length));
}

template <typename T>
bool ParseNumber(const char* Text, unsigned long Length, T& Out)
{
    // The whole text must be consumed and fit the type. For example, "12abc" and a number that
    // overflows T both give false.
    const auto [End, Error] = std::from_chars(Text, Text + Length, Out);
    return Error == std::errc() && End == Text + Length;
}

} // namespace

TMySqlField::TMySqlField(const MYSQL_FIELD& Field, int DefaultCharBytes)
{
    FInfo.Name = QString::fromUtf8(Field.name, Field.name_length);
    FInfo.TableName = QString::fromUtf8(Field.org_table, Field.org_table_length);
    FInfo.Required = Field.flags & NOT_NULL_FLAG;
    FInfo.AutoIncrement = Field.flags & AUTO_INCREMENT_FLAG;

    const bool Binary = Field.charsetnr == BinaryCharset;
    const bool Unsigned = Field.flags & UNSIGNED_FLAG;
    // Binary columns count bytes, so one unit is one byte.
    const int Bytes = Binary ? 1 : CharBytes(Field.charsetnr, DefaultCharBytes);
    // Field.length counts bytes, so dividing by the character width gives characters. For example,
    // VARCHAR(10) in utf8mb4 has length 40, which gives 10. The result is clamped to the int
    // range.
    const int Chars = int(qMin<unsigned long>(Field.length / unsigned(Bytes), std::numeric_limits<int>::max()));
    QString Name;
    TFieldType Type = ftUnknown;

    auto Integer = [&](const char* IntName, TFieldType IntType) {
        Name = QString::fromLatin1(IntName) + (Unsigned ? QStringLiteral(" UNSIGNED") : QString());
        // Auto-increment integer columns take ftAutoInc in place of their usual type.
        Type = FInfo.AutoIncrement ? ftAutoInc : IntType;
        FKind = kInteger;
    };
    auto Text = [&](QString TextName, TFieldType TextType) {
        Name = std::move(TextName);
        Type = TextType;
        FKind = kText;
        FInfo.Size = Chars;
    };

    switch (Field.type) {
    // A TINYINT with display length 1 becomes a boolean.
    case MYSQL_TYPE_TINY: Integer("TINYINT", Field.length == 1 ? ftBoolean : ftSmallint); break;
    case MYSQL_TYPE_SHORT: Integer("SMALLINT", ftSmallint); break;
    case MYSQL_TYPE_INT24: Integer("MEDIUMINT", ftInteger); break;
    // An unsigned INT can exceed 32 signed bits, so it becomes a large integer.
    case MYSQL_TYPE_LONG: Integer("INT", Unsigned ? ftLargeint : ftInteger); break;
    case MYSQL_TYPE_LONGLONG:
        Integer("BIGINT", ftLargeint);
        // Unsigned BIGINT values may exceed qlonglong, so Value reads them with their own kind.
        if (Unsigned)
            FKind = kUnsignedBig;
        break;
    case MYSQL_TYPE_YEAR:
        Name = QStringLiteral("YEAR");
        Type = ftSmallint;
        FKind = kInteger;
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        Name = Field.type == MYSQL_TYPE_FLOAT ? QStringLiteral("FLOAT") : QStringLiteral("DOUBLE");
        Type = ftFloat;
        FKind = kFloat;
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        Name = QStringLiteral("DECIMAL");
        Type = ftBCD;
        FKind = kDecimal;
        // For example, a signed DECIMAL(10,2) has length 12 and 2 decimals, which gives a
        // precision of 12 - 1 - 1 = 10.
        FInfo.Scale = int(Field.decimals);
        // The display length counts the decimal point and, for signed columns, the sign.
        FInfo.Precision = int(Field.length) - (Field.decimals > 0 ? 1 : 0) - (Unsigned ? 0 : 1);
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        Name = QStringLiteral("DATE");
        Type = ftDate;
        FKind = kDate;
        break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        Name = QStringLiteral("TIME");
        Type = ftTime;
        FKind = kTime;
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
        Name = QStringLiteral("DATETIME");
        Type = ftDateTime;
        FKind = kDateTime;
        break;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
        Name = QStringLiteral("TIMESTAMP");
        Type = ftDateTime;
        FKind = kDateTime;
        break;
    case MYSQL_TYPE_BIT:
        Name = QStringLiteral("BIT");
        // BIT(1) is read as a boolean; wider BIT columns are read as raw bytes.
        Type = Field.length == 1 ? ftBoolean : ftBlob;
        FKind = Field.length == 1 ? kBit1 : kBytes;
        break;
    case MYSQL_TYPE_JSON: Text(QStringLiteral("JSON"), ftWideMemo); break;
    case MYSQL_TYPE_ENUM: Text(QStringLiteral("ENUM"), ftWideString); break;
    case MYSQL_TYPE_SET: Text(QStringLiteral("SET"), ftWideString); break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // Blob types with the binary character set are BLOBs named by byte count. Text blobs are
        // named by character count: a TEXT in utf8mb4 of length 262140 gives 65535 characters and
        // so "TEXT".
        if (Binary) {
            Name = LobSizeName(Field.length, "BLOB");
            Type = ftBlob;
            FKind = kBytes;
        } else if (IsJsonFormat(Field)) {
            Text(QStringLiteral("JSON"), ftWideMemo);
        } else {
            Text(LobSizeName(unsigned(Chars), "TEXT"), ftWideMemo);
        }
        break;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
        // ENUM and SET arrive as strings that only their flags tell apart.
        if (Field.flags & ENUM_FLAG) {
            Text(QStringLiteral("ENUM"), ftWideString);
        } else if (Field.flags & SET_FLAG) {
            Text(QStringLiteral("SET"), ftWideString);
        } else if (Binary) {
            const bool Fixed = Field.type == MYSQL_TYPE_STRING;
            Name = Fixed ? QStringLiteral("BINARY") : QStringLiteral("VARBINARY");
            Type = Fixed ? ftBytes : ftVarBytes;
            FKind = kBytes;
            FInfo.Size = Chars;
        } else {
            Text(Field.type == MYSQL_TYPE_STRING ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR"), ftWideString);
        }
        break;
    case MYSQL_TYPE_GEOMETRY:
        Name = QStringLiteral("GEOMETRY");
        Type = ftBlob;
        FKind = kBytes;
        break;
    case MYSQL_TYPE_NULL:
        Name = QStringLiteral("NULL");
        Type = ftWideString;
        FKind = kText;
        break;
    // This value leaves the type unknown and the kind as text.
    case MAX_NO_FIELD_TYPES: break;
    }
    FInfo.NativeType = Name;
    FInfo.DataType = Type;

    // Each kind fixes the value type, so nulls and values share it. DECIMAL stays a string so that
    // its digits are kept exactly.
    switch (FKind) {
    case kText:
    case kDecimal: FType = QMetaType(QMetaType::QString); break;
    case kInteger:
    case kUnsignedBig: FType = QMetaType(QMetaType::LongLong); break;
    case kFloat: FType = QMetaType(QMetaType::Double); break;
    case kDate: FType = QMetaType(QMetaType::QDate); break;
    case kTime: FType = QMetaType(QMetaType::QTime); break;
    case kDateTime: FType = QMetaType(QMetaType::QDateTime); break;
    case kBit1: FType = QMetaType(QMetaType::Bool); break;
    case kBytes: FType = QMetaType(QMetaType::QByteArray); break;
    }
}

QString TextOfUtf8(QByteArrayView Bytes)
{
    // A fresh decoder is made for each call, so no decoding state carries over from one value to
    // the next.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(Bytes);
}

QVariant TMySqlField::Value(const char* Data, unsigned long Length) const
{
    // A NULL gives a null variant of the column's value type, not an untyped one.
    if (!Data)
        return QVariant(FType);
    // What the server sent, for numbers and times that do not fit the column's value type.
    auto Raw = [&] { return QVariant(QString::fromLatin1(Data, qsizetype(Length))); };

    switch (FKind) {
    case kText: return TextOfUtf8(QByteArrayView(Data, qsizetype(Length)));
    case kDecimal: return Raw();
    case kInteger: {
        qlonglong Value = 0;
        return ParseNumber(Data, Length, Value) ? QVariant(Value) : Raw();
    }
    case kUnsignedBig: {
        qulonglong Value = 0;
        if (!ParseNumber(Data, Length, Value))
            return Raw();
        // Values up to the qint64 maximum become LongLong, matching FType. Larger ones, such as
        // 18446744073709551615, stay ULongLong.
        if (Value <= qulonglong(std::numeric_limits<qlonglong>::max()))
            return QVariant(qlonglong(Value));
        return QVariant(Value);
    }
    case kFloat: {
        double Value = 0;
        return ParseNumber(Data, Length, Value) ? QVariant(Value) : Raw();
    }
    case kDate: {
        const QDate Date = ParseDate(Data, Length);
        // Zero dates and any other invalid dates give a null of the column's type.
        return Date.isValid() ? QVariant(Date) : QVariant(FType);
    }
    case kTime: {
        // A TIME is a duration from -838:59:59 to 838:59:59; only times of day become QTime.
        const QTime Time = ParseTimeOfDay(Data, Length);
        // Negative times and times beyond a day keep the server's text, for example "-01:00:00" or
        // "100:00:00".
        return Time.isValid() ? QVariant(Time) : Raw();
    }
    case kDateTime: {
        const QDate Date = ParseDate(Data, Length);
        // The time part starts after "YYYY-MM-DD " at offset 11, and a value with only a date
        // gives midnight.
        const QTime Time = Length > 11 ? ParseTimeOfDay(Data + 11, Length - 11) : QTime(0, 0);
        if (!Date.isValid() || !Time.isValid())
            return QVariant(FType);
        // UTC stands for "no time zone": the value is passed on as the server shows it.
        return QDateTime(Date, Time, Qt::UTC);
    }
    case kBit1:
        // Any non-zero byte makes the bit true.
        for (unsigned long I = 0; I < Length; ++I)
            if (Data[I] != 0)
                return true;
        return false;
    case kBytes: return QByteArray(Data, qsizetype(Length));
    }
    // Every kind returns inside the switch above.
    return Raw();
}
