/*
 * Checks a copied table against its source by reading both sides through ReadRows with the same
 * column list and matching rows by key. For each column of a matched row, Expected derives the
 * value the run should have stored from the source value, the column's kind and size, and the copy
 * mode. SameValue then compares numbers by amount and everything else as text. Source keys with no
 * destination row go to Missing, while value mismatches and destination rows with no source key go
 * to Differences. The schema overload puts the key columns first, because the comparison takes the
 * first KeyCount columns as the key.
 */
#include "CopyComparison.h"

#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "TRichEdit.h"
#include "uDBUtils_Unidac.h"
#include "utils.h"
#include "Win1252.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace {

// Only "Text(n)" sets Size, so "Text(30)" gives vkText with Size 30 and any other type leaves Size
// as the caller set it. No documented type maps to vkNumber or vkBinary here, so the schema
// overload compares such columns as vkOther, that is as plain text.
TValueKind KindOf(const QString& Type, int& Size)
{
    static const QRegularExpression text(QStringLiteral(R"(^Text\((\d+)\)$)"));
    if (const auto m = text.match(Type); m.hasMatch()) {
        Size = m.captured(1).toInt();
        return vkText;
    }
    if (Type == QLatin1String("Memo"))
        return vkMemo;
    if (Type == QLatin1String("Date") || Type == QLatin1String("DateTime"))
        return vkDate;
    return vkOther;
}

// Tries a timestamp first, then a bare date at midnight; text matching neither format gives an
// invalid QDateTime.
QDateTime ParseDate(const QString& Text)
{
    QDateTime value = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime(QDate::fromString(Text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return value;
}

// Midnight values lose their time, so a parsed "yyyy-MM-dd 00:00:00" is expected back as
// "yyyy-MM-dd" after clamping in statement mode.
QString DateText(const QDateTime& Value)
{
    return Value.time() == QTime(0, 0) ? Value.toString(QStringLiteral("yyyy-MM-dd"))
                                       : Value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The value the run is meant to store for the source value Source of a column.
QString Expected(const QString& Source, TValueKind Kind, int Size, TCopyMode Mode, const QDate& Today)
{
    // The null marker stays null in both modes, before any trimming or date parsing could turn it
    // into something else.
    if (Source == NullValue)
        return Source;
    // The upper date bound for both modes: 3650 days after Today, at midnight.
    const QDateTime maxDate(Today.addDays(3650), QTime(0, 0));
    if (Mode == cmStatement) {
        switch (Kind) {
        case vkText:
        case vkMemo:
            // Statement mode neither trims nor cuts text: a value that is blank after TrimControl
            // becomes NULL, and any other non-RTF value is expected unchanged.
            if (TrimControl(Source).isEmpty())
                return NullValue;
            // RTF is converted through a TRichEdit, and RTF whose plain text is empty is expected
            // as NULL.
            if (IsRtfText(Source)) {
                TRichEdit richEdit;
                const QString plain = RtfToPlainText(Source, &richEdit);
                return plain.isEmpty() ? NullValue : plain;
            }
            return Source;
        case vkDate: {
            const QDateTime value = ParseDate(Source);
            const QDateTime minDate(QDate(1900, 1, 1), QTime(0, 0));
            // Statement mode clamps out-of-range dates to the nearer bound instead of dropping
            // them, and always writes the result through DateText.
            return DateText(value < minDate ? minDate : value > maxDate ? maxDate : value);
        }
        case vkBinary: return Source.isEmpty() ? NullValue : Source;
        case vkNumber:
        case vkOther: return Source;
        }
    }
    // Each case of the statement switch returns, so only dataset mode reaches this point.
    switch (Kind) {
    case vkText: {
        // Trims first and cuts to Size characters afterwards; text that is empty after both steps
        // is NULL.
        const QString text = LeftCharacters(TrimControl(Source), Size);
        return text.isEmpty() ? NullValue : text;
    }
    case vkMemo: {
        // A round trip through Windows-1252, so the expected memo is whatever that encoding keeps
        // of the trimmed text.
        const QString text = DecodeWin1252(EncodeWin1252(TrimControl(Source)));
        return text.isEmpty() ? NullValue : text;
    }
    case vkDate: {
        const QDateTime value = ParseDate(Source);
        const QDateTime minDate(QDate(1920, 1, 1), QTime(0, 0));
        // Dataset mode drops out-of-range dates to NULL and expects in-range ones as the unchanged
        // source text, with no DateText normalisation.
        return value < minDate || value > maxDate ? NullValue : Source;
    }
    case vkBinary:
    case vkNumber:
    case vkOther: return Source;
    }
    return Source;
}

bool SameValue(const QString& Destination, const QString& Expected, TValueKind Kind)
{
    if (Kind != vkNumber || Destination == NullValue || Expected == NullValue)
        return Destination == Expected;
    return Destination.toDouble() == Expected.toDouble();
}

QString Shown(const QString& Value)
{
    // Keeps difference lines readable by cutting values past 60 characters to their first 60 plus
    // "...".
    return Value.size() > 60 ? Value.left(60) + QStringLiteral("...") : Value;
}

} // namespace

TTableComparison CompareTable(TUniConnection& Source, TUniConnection& Destination, const QString& Table,
                              const QList<TComparedColumn>& Columns, int KeyCount, TCopyMode Mode, const QDate& Today)
{
    QStringList names;
    for (const TComparedColumn& column : Columns)
        names << column.Name;
    const TTableRows source = ReadRows(Source, Table, names, KeyCount);
    const TTableRows destination = ReadRows(Destination, Table, names, KeyCount);
    TTableComparison result;
    QHash<QString, int> destinationRow;
    // If the destination holds a key twice, insert overwrites the earlier entry and the last row
    // with that key is the one compared.
    for (int i = 0; i < destination.Keys.size(); ++i)
        destinationRow.insert(destination.Keys[i], i);
    // Records the matched keys so that the pass after the loop can report destination rows that
    // have no source row.
    QSet<QString> seen;
    for (int i = 0; i < source.Keys.size(); ++i) {
        const QString& key = source.Keys[i];
        const auto found = destinationRow.constFind(key);
        if (found == destinationRow.constEnd()) {
            result.Missing << key;
            continue;
        }
        seen.insert(key);
        const QStringList& dst = destination.Rows[*found];
        // Columns are matched by position; this works because both ReadRows calls received the
        // same names in the same order.
        for (int c = 0; c < Columns.size(); ++c) {
            const QString expected = Expected(source.Rows[i][c], Columns[c].Kind, Columns[c].Size, Mode, Today);
            if (!SameValue(dst[c], expected, Columns[c].Kind))
                result.Differences << QStringLiteral("%1 %2 %3: '%4' -> '%5' (expected '%6')")
                                          .arg(Table, key, Columns[c].Name, Shown(source.Rows[i][c]), Shown(dst[c]),
                                               Shown(expected));
        }
    }
    // Extra destination rows count as differences, not as missing rows.
    for (const QString& key : destination.Keys)
        if (!seen.contains(key))
            result.Differences << QStringLiteral("%1 %2: a row the source does not hold").arg(Table, key);
    return result;
}

TTableComparison CompareTable(TUniConnection& Source, TUniConnection& Destination, const QString& Table, TCopyMode Mode,
                              const QDate& Today)
{
    const TDocTable* doc = SchemaDoc().Table(Table);
    if (!doc) {
        TTableComparison result;
        result.Differences << QStringLiteral("%1 is no table of the schema").arg(Table);
        return result;
    }
    // The key columns first.
    QList<TComparedColumn> columns;
    // The outer pass runs over true and then false, so key columns come first in documented order,
    // followed by the rest.
    for (const bool key : {true, false})
        for (const TDocColumn& column : doc->Columns)
            if (column.Key == key) {
                int size = 0;
                const TValueKind kind = KindOf(column.Type, size);
                columns.append({column.Name, kind, size});
            }
    // The documented name is passed on rather than the argument Table, together with the number of
    // documented key columns.
    return CompareTable(Source, Destination, doc->Name, columns, int(doc->KeyColumns().size()), Mode, Today);
}
