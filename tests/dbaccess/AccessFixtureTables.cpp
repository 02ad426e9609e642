// What the tables of the Access fixture files hold, as Access itself shows them.

#include "LayerTargets.h"

// Describes the DateTest table of DateTestDatabase.mdb: six columns with field type and size, no
// key columns, and the rows as IDCol value and ShortTextCol text. The trailing LONG, IDCol and 1
// match what the importer tests read: IDCol is declared LONG and holds 1 in its first row.
const TKnownTable& DateTestTable()
{
    // A function-local static is built once, on the first call. In row 5 the C++ escapes give a
    // backslash-r backslash-n, four characters and not a line break, as the importer test expects
    // too.
    static const TKnownTable table = {
        QStringLiteral("DateTest"),
        {{"IDCol", ftInteger, 0, false},
         {"DateTimeCol", ftDateTime, 0, false},
         {"DateCol", ftDateTime, 0, false},
         {"TimeCol", ftDateTime, 0, false},
         {"LongTextCol", ftWideMemo, 0, false},
         {"ShortTextCol", ftWideString, 255, false}},
        {},
        QStringLiteral("IDCol"),
        QStringLiteral("ShortTextCol"),
        {{1, QStringLiteral("Hello")},
         {2, QStringLiteral("Year 1999")},
         {3, QStringLiteral("Pre-1900 years")},
         {4, QStringLiteral("Pre-1000 years")},
         {5, QStringLiteral("Escaped new line \\r\\n in field")},
         {6, QStringLiteral("No new line")}},
        QVariant(),
        {},
        QStringLiteral("LONG"),
        QStringLiteral("IDCol"),
        ftLargeint,
        1,
    };
    // Every caller gets this one const object, so no caller can change it for the others.
    return table;
}

// The Asset Items table of ASampleDatabase.accdb. Its rows run from 30050 to 30118 but leave out
// 30060 and 30063 to 30065. That is 69 numbers less 4, the 65 rows the importer test counts.
const TKnownTable& AssetItemsTable()
{
    // Asset No is the only column whose flag is true and the one key column, matching the NOT NULL
    // primary key the importer declares. Warranty and 12 match the LONG column and the value asset
    // 30050 has there.
    static const TKnownTable table = {
        QStringLiteral("Asset Items"),
        {{"Asset No", ftWideString, 5, true},
         {"Asset Category", ftWideString, 20, false},
         {"Make", ftWideString, 25, false},
         {"Model", ftWideString, 25, false},
         {"Description", ftWideString, 40, false},
         {"Owner", ftWideString, 20, false},
         {"Serial No", ftWideString, 15, false},
         {"Acquired", ftDateTime, 0, false},
         {"Cost", ftCurrency, 0, false},
         {"Warranty", ftInteger, 0, false},
         {"Tax Scale", ftWideString, 1, false},
         {"Supplier No", ftWideString, 5, false},
         {"Comments", ftWideMemo, 0, false}},
        {QStringLiteral("Asset No")},
        QStringLiteral("Asset No"),
        QStringLiteral("Serial No"),
        {{"30050", "344-667"},     {"30051", "345-556"},     {"30052", "FC776445"},     {"30053", "FF555-67554"},
         {"30054", "445-778"},     {"30055", "665-344-55"},  {"30056", "FC665444"},     {"30057", "FF6655444"},
         {"30058", "V4433322"},    {"30059", "MS334333"},    {"30061", "S22W334"},      {"30062", "FF689933"},
         {"30066", "344-22346"},   {"30067", "344-22347"},   {"30068", "FC636444"},     {"30069", "FF6844322"},
         {"30070", "V477655"},     {"30071", "SGF44448-99"}, {"30072", "SGF445665-77"}, {"30073", "DF556-33444"},
         {"30074", "DF556-33445"}, {"30075", "DF556-33446"}, {"30076", "DF556-33447"},  {"30077", "G334-3345"},
         {"30078", "MS334222"},    {"30079", "MS323889"},    {"30080", "MS334366"},     {"30081", "M667-44455"},
         {"30082", "M667-44477"},  {"30083", "M667-44488"},  {"30084", "FC636454"},     {"30085", "FF684466"},
         {"30086", "V4776556"},    {"30087", "FC776449"},    {"30088", "FF55567589"},   {"30089", "445-7799"},
         {"30090", "665-344775"},  {"30091", "FC665489"},    {"30092", "FF6655466"},    {"30093", "FF689932"},
         {"30094", "MS323827"},    {"30095", "MS334533"},    {"30096", "S22W337"},      {"30097", "V4433321"},
         {"30098", "MS323244"},    {"30099", "FF689937"},    {"30100", "S22W336"},      {"30101", "FC634980"},
         {"30102", "344-22343"},   {"30103", "V4665557"},    {"30104", "344-22356"},    {"30105", "344-22388"},
         {"30106", "FF6844328"},   {"30107", "FC636447"},    {"30108", "SGF445665-65"}, {"30109", "V477657"},
         {"30110", "665-344-67"},  {"30111", "FC665332"},    {"30112", "FF6655"},       {"30113", "V9833322"},
         {"30114", "MS334673"},    {"30115", "MS323299"},    {"30116", "S22W369"},      {"30117", "FF689533"},
         {"30118", "DR555677"}},
        // The last asset has neither tax scale nor supplier, and no asset has comments.
        QStringLiteral("30118"),
        {QStringLiteral("Tax Scale"), QStringLiteral("Supplier No"), QStringLiteral("Comments")},
        QStringLiteral("LONG"),
        QStringLiteral("Warranty"),
        ftLargeint,
        12,
    };
    return table;
}
