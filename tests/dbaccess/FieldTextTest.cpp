// The text of field values, as the statement builder and the error list read them.

#include "DatabaseTestSupport.h"
#include "TUniConnection.h"
#include "TUniQuery.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Sets the process-wide default QLocale for as long as the object lives and puts back the previous
// default when it is destroyed, so one case's locale cannot leak into the next case or into other
// tests.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(FPrevious); }

private:
    // Default-constructed before the constructor body runs, so it captures the default locale in
    // force before the new one is set; the destructor restores exactly that value.
    QLocale FPrevious;
};

TEST(FieldText, FloatsUseTheRegionalDecimalSeparatorAndAsciiSignsAndExponents)
{
    QTemporaryDir dir;
    TUniConnection conn;
    UseNewSqliteFile(conn, dir.filePath(QStringLiteral("f.sqlite")));
    conn.ExecSQL(QStringLiteral("create table F (N integer primary key, V double)"));
    conn.ExecSQL(QStringLiteral("insert into F values (1, -3.5), (2, 1234567.25), (3, 1e20), (4, 0.1)"));
    struct Case
    {
        QLocale::Language Language;
        QLocale::Territory Territory;
        const char* Expected[4];
    };
    const Case cases[] = {
        {QLocale::German, QLocale::Germany, {"-3,5", "1234567,25", "1e+20", "0,1"}},
        {QLocale::Swedish, QLocale::Sweden, {"-3,5", "1234567,25", "1e+20", "0,1"}},
        {QLocale::English, QLocale::UnitedStates, {"-3.5", "1234567.25", "1e+20", "0.1"}},
    };
    for (const Case& c : cases) {
        // The locale is set before the query opens, so every AsString below formats under it; for
        // example, German turns -3.5 into "-3,5", while 1e20 keeps the ASCII "1e+20" in every
        // locale.
        ScopedDefaultLocale locale(QLocale(c.Language, c.Territory));
        TUniQuery q(&conn);
        q.SetSQL(QStringLiteral("select V from F order by N"));
        q.Open();
        for (const char* expected : c.Expected) {
            EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsString(), QLatin1String(expected))
                << QLocale().name().toStdString();
            q.Next();
        }
    }
}

} // namespace
