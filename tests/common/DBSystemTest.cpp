// The facts about each database system: every name leads back to its system.

#include "TDBSystem.h"

#include <gtest/gtest.h>

namespace {

// Walks each provider type from dbpAccess up to dbpUndefined, not included, so it relies on those
// enum values being consecutive; each system's key and name must map back to that type.
TEST(DBSystem, EveryKeyAndNameLeadsBackToItsSystem)
{
    for (int i = dbpAccess; i < dbpUndefined; ++i) {
        const auto type = TDBProviderType(i);
        const TDBSystem& system = DBSystem(type);
        EXPECT_EQ(system.Type, type);
        EXPECT_EQ(ProviderTypeOfFormat(system.FormatKey), type) << system.FormatKey.data();
        EXPECT_EQ(ProviderTypeOfFormatOrAlias(system.FormatKey), type) << system.FormatKey.data();
        EXPECT_EQ(ProviderTypeOfProviderName(system.ProviderName), type) << system.ProviderName.data();
        // Upper-casing the provider name must still find the type: provider-name lookup ignores
        // letter case, while the format lookups below do not.
        EXPECT_EQ(ProviderTypeOfProviderName(QString(system.ProviderName).toUpper()), type) << "letter case ignored";
        // A default port of 0 is expected exactly when the system is a file database or
        // dbpNexusDB.
        EXPECT_EQ(system.DefaultPort == 0, system.FileDatabase || type == dbpNexusDB) << system.FormatKey.data();
    }
}

TEST(DBSystem, KeysAreComparedExactlyAndTheAliasOnlyWhereAsked)
{
    // Format keys match exactly, so "mysql", "SQLITE " and "" give dbpUndefined; "MARIADB" reaches
    // dbpMySQL only through ProviderTypeOfFormatOrAlias.
    const struct
    {
        const char* Key;
        TDBProviderType Format;
        TDBProviderType FormatOrAlias;
    } cases[] = {
        {"MYSQL", dbpMySQL, dbpMySQL},           {"MARIADB", dbpUndefined, dbpMySQL},
        {"mysql", dbpUndefined, dbpUndefined},   {"", dbpUndefined, dbpUndefined},
        {"SQLITE ", dbpUndefined, dbpUndefined}, {"FIREBIRD", dbpFirebird, dbpFirebird},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProviderTypeOfFormat(QLatin1String(c.Key)), c.Format) << c.Key;
        EXPECT_EQ(ProviderTypeOfFormatOrAlias(QLatin1String(c.Key)), c.FormatOrAlias) << c.Key;
    }
    EXPECT_EQ(ProviderTypeOfProviderName(QStringLiteral("ODBC")), dbpUndefined);
}

TEST(DBSystem, IdentifiersAreQuotedInTheSystemsCharactersWithTheClosingOneDoubled)
{
    // Only the closing character is doubled inside the name, e.g. "a]b" becomes "[a]]b]".
    EXPECT_EQ(QuoteIdentifier(dbpMySQL, QStringLiteral("Asset `No`")), QStringLiteral("`Asset ``No```"));
    EXPECT_EQ(QuoteIdentifier(dbpMSSQL, QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(QuoteIdentifier(dbpFirebird, QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

} // namespace
