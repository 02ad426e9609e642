/*
 * Holds one column's value of the current row in the form ToCanonical gives for the field's type,
 * converting on every load or set. LoadValue serves the dataset when it reads rows and needs no
 * edit state. SetValue goes through the dataset's CheckEditing and marks the field assigned so
 * that Post writes it. The As readers convert the held value on demand, raise EUniError naming the
 * target kind when it fails, and read NULL as zero, false or empty.
 */
#include "TField.h"

#include "EUniError.h"
#include "TDataSet.h"
#include "TValueConversion.h"

#include <cmath>
#include <QLocale>

using ValueConversion::PlainDateTime;

// Autoincrement columns are never required, so an insert may leave them out even when they are NOT
// NULL.
TField::TField(TDataSet* DataSet, const TColumnInfo& Column, TFieldType DataType, bool IgnoreConversionErrors)
    : FDataSet(DataSet), FColumn(Column), FDataType(DataType), FIgnoreConversionErrors(IgnoreConversionErrors),
      FRequired(Column.Required && DataType != ftAutoInc)
{
}

QVariant TField::Canonical(const QVariant& Raw) const
{
    QVariant out;
    if (ValueConversion::ToCanonical(Raw, FDataType, out))
        return out;
    // Applies to LoadValue and SetValue alike: a value that does not convert becomes NULL without
    // an error.
    if (FIgnoreConversionErrors)
        return QVariant();
    throw EUniError(QStringLiteral("'%1' is not a valid value for field '%2' of type %3")
                        .arg(Raw.toString(), FColumn.Name, FieldTypeName(FDataType)));
}

void TField::LoadValue(const QVariant& Raw)
{
    FValue = Canonical(Raw);
}

void TField::SetValue(const QVariant& Value)
{
    if (FDataSet)
        FDataSet->CheckEditing(*this);
    FValue = Canonical(Value);
    // The field counts as assigned even when the new value equals the old one.
    FAssigned = true;
}

void TField::ConversionError(const QString& Target) const
{
    throw EUniError(QStringLiteral("'%1' is not a valid %2 value (field '%3')").arg(AsString(), Target, FColumn.Name));
}

QString TField::AsString() const
{
    if (FValue.isNull())
        return {};
    switch (FDataType) {
    case ftFloat: {
        // The regional decimal separator, but ASCII signs and exponent: some locales write a
        // minus sign (U+2212) or "×10^" that no SQL literal accepts.
        QString text = QString::number(FValue.toDouble(), 'g', QLocale::FloatingPointShortest);
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case ftCurrency:
    case ftBCD: {
        // Text such as "12.3400" becomes "12,3400" under a comma locale.
        QString text = FValue.toString();
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case ftDate: return FValue.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime: return FValue.toTime().toString(QStringLiteral("HH:mm:ss"));
    case ftDateTime: {
        const QDateTime dt = FValue.toDateTime();
        // A value at exactly 00:00:00 prints as a date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case ftBoolean: return FValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftBytes:
    case ftVarBytes:
    // Each byte becomes one character, so any byte sequence converts and keeps its length.
    case ftBlob: return QString::fromLatin1(FValue.toByteArray());
    default: return FValue.toString();
    }
}

qint64 TField::AsLargeInt() const
{
    if (FValue.isNull())
        return 0;
    QVariant whole;
    if (!ValueConversion::ToCanonical(FValue, ftLargeint, whole))
        ConversionError(QStringLiteral("integer"));
    return whole.toLongLong();
}

int TField::AsInteger() const
{
    const qint64 value = AsLargeInt();
    // A value such as 3000000000 fits qint64 but not int, and raises here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ConversionError(QStringLiteral("32-bit integer"));
    return int(value);
}

double TField::AsFloat() const
{
    if (FValue.isNull())
        return 0;
    QVariant number;
    if (!ValueConversion::ToCanonical(FValue, ftFloat, number))
        ConversionError(QStringLiteral("floating point"));
    return number.toDouble();
}

QDateTime TField::AsDateTime() const
{
    if (FValue.isNull())
        return {};
    // The value of a date-time field is held in that form already.
    if (FDataType == ftDateTime)
        return FValue.toDateTime();
    QVariant dt;
    if (!ValueConversion::ToCanonical(FValue, ftDateTime, dt))
        ConversionError(QStringLiteral("date and time"));
    return dt.toDateTime();
}

bool TField::AsBoolean() const
{
    if (FValue.isNull())
        return false;
    QVariant b;
    if (!ValueConversion::ToCanonical(FValue, ftBoolean, b))
        ConversionError(QStringLiteral("boolean"));
    return b.toBool();
}

QByteArray TField::AsBytes() const
{
    // Held bytes are returned as they are. Anything else gives the UTF-8 of its text, so NULL
    // gives an empty array.
    if (FValue.typeId() == QMetaType::QByteArray)
        return FValue.toByteArray();
    return FValue.toString().toUtf8();
}
