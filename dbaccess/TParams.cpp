/*
 * Keeps a statement's named parameters and turns ":Name" text into positional "?" markers.
 * ParseParameters and ReplacePlaceholders both scan with SkipQuoted, so literals, quoted
 * identifiers and comments are passed over whole. ParseParameters yields the names that
 * TParams::Rebuild uses to refresh the parameter list, and values are kept by name. Name lookups
 * ignore case throughout.
 */
#include "TParams.h"

#include "EUniError.h"

// The first parameter whose name matches without regard to case, or null when none does.
TParam* TParams::FindParam(const QString& Name)
{
    for (auto& p : FItems)
        if (p.Name().compare(Name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TParam* TParams::FindParam(const QString& Name) const
{
    return const_cast<TParams*>(this)->FindParam(Name);
}

TParam& TParams::ParamByName(const QString& Name)
{
    if (TParam* p = FindParam(Name))
        return *p;
    throw EUniError(QStringLiteral("Parameter '%1' not found").arg(Name));
}

void TParams::Rebuild(const QStringList& Names)
{
    // Built apart and swapped in at the end, because FindParam must still see the old list to
    // carry values over; a name not in Names is dropped along with its value.
    QList<TParam> rebuilt;
    for (const QString& name : Names) {
        TParam p(name);
        if (const TParam* old = FindParam(name))
            p.SetValue(old->Value());
        rebuilt.append(p);
    }
    FItems = rebuilt;
}

namespace {
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of the literal, quoted identifier or comment that starts at I, or I when none does.
int SkipQuoted(const QString& Sql, int I, bool BackslashEscapes)
{
    const int n = int(Sql.size());
    // Brackets close with "]" and allow no doubling. Backslash escapes apply only to single-quoted
    // literals. An unclosed literal or comment runs to the end of Sql.
    const QChar c = Sql[I];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        const bool escapes = BackslashEscapes && close == QLatin1Char('\'');
        int j = I + 1;
        while (j < n) {
            if (escapes && Sql[j] == QLatin1Char('\\') && j + 1 < n) {
                j += 2; // backslash escape, as MySQL reads it
                continue;
            }
            if (!escapes) {
                // Straight to the next closing character.
                const qsizetype next = Sql.indexOf(close, j);
                if (next < 0)
                    return n;
                j = int(next);
            }
            if (Sql[j] == close) {
                if (close != QLatin1Char(']') && j + 1 < n && Sql[j + 1] == close) {
                    j += 2; // doubled quote inside the literal
                    continue;
                }
                break;
            }
            ++j;
        }
        // j stops on the closing character, so the result is just past it; j reaching n gives n.
        return qMin(n, j + 1);
    }
    if (c == QLatin1Char('-') && I + 1 < n && Sql[I + 1] == QLatin1Char('-')) {
        const int j = Sql.indexOf(QLatin1Char('\n'), I);
        // The line comment ends before its newline, which the caller then reads as ordinary text.
        return j < 0 ? n : j;
    }
    if (c == QLatin1Char('/') && I + 1 < n && Sql[I + 1] == QLatin1Char('*')) {
        const int j = Sql.indexOf(QLatin1String("*/"), I + 2);
        return j < 0 ? n : j + 2;
    }
    return I;
}

} // namespace

TParsedSql ParseParameters(const QString& Sql)
{
    TParsedSql parsed;
    const int n = int(Sql.size());
    // The text is copied in pieces, between the parameters; without any it is the text itself.
    int copied = 0;
    int i = 0;
    while (i < n) {
        const QChar c = Sql[i];
        if (const int end = SkipQuoted(Sql, i, false); end != i) {
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && Sql[i + 1] == QLatin1Char(':')) {
            // A double colon is skipped whole, so its second colon cannot start a name.
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(Sql[i + 1])
                   && (i == 0 || !IsNameChar(Sql[i - 1]))) {
            // A colon starts a name only when a letter or underscore follows and no name character
            // precedes it, so "a:b" stays text. Example: "a = :ID or b = :id and c = ':x'" gives
            // "a = ? or b = ? and c = ':x'", with Occurrences ID, id and Names ID alone.
            int j = i + 1;
            while (j < n && IsNameChar(Sql[j]))
                ++j;
            const QString name = Sql.mid(i + 1, j - i - 1);
            parsed.Sql += QStringView(Sql).mid(copied, i - copied);
            parsed.Sql += QLatin1Char('?');
            copied = j;
            parsed.Occurrences << name;
            bool known = false;
            for (const QString& k : parsed.Names)
                known = known || k.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                parsed.Names << name;
            i = j;
        } else {
            ++i;
        }
    }
    // copied stays zero only when no parameter was found, since each parameter moves it past its
    // name.
    if (copied == 0)
        parsed.Sql = Sql;
    else
        parsed.Sql += QStringView(Sql).mid(copied);
    return parsed;
}

QString ReplacePlaceholders(const QString& Sql, const QStringList& Values, bool BackslashEscapes)
{
    QString out;
    const int n = int(Sql.size());
    int i = 0;
    int next = 0;
    while (i < n) {
        if (const int end = SkipQuoted(Sql, i, BackslashEscapes); end != i) {
            out += Sql.mid(i, end - i);
            i = end;
        } else if (Sql[i] == QLatin1Char('?') && next < Values.size()) {
            out += Values[next++];
            ++i;
        } else {
            out += Sql[i++];
        }
    }
    return out;
}
