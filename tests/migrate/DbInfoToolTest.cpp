// The demo tool build/bin/kladde-dbinfo, started as a process on a copy of an Access file whose
// table name holds a space.

#include "SchemaTestSupport.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

TEST(DbInfoTool, ShowsATableWhoseNameHoldsASpace)
{
    // setPermissions makes the copy readable and writable by its owner, whatever mode it took from
    // the fixture.
    const QString copy = ScratchDir() + QStringLiteral("/ASampleDatabase.accdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KLADDE_SHARED_DIR "/fixtures/access/ASampleDatabase.accdb"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    const TProgramRun run =
        RunProgram(QStringLiteral("kladde-dbinfo"), {QStringLiteral("Provider Name=Access;Database=") + copy});
    EXPECT_EQ(run.Err.toStdString(), "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.toStdString(), "Asset Items (65 rows)\n"
                                     "    Asset No: ftWideString(5) [TEXT] required\n"
                                     "    Asset Category: ftWideString(20) [TEXT]\n"
                                     "    Make: ftWideString(25) [TEXT]\n"
                                     "    Model: ftWideString(25) [TEXT]\n"
                                     "    Description: ftWideString(40) [TEXT]\n"
                                     "    Owner: ftWideString(20) [TEXT]\n"
                                     "    Serial No: ftWideString(15) [TEXT]\n"
                                     "    Acquired: ftDateTime [DATETIME]\n"
                                     "    Cost: ftCurrency [CURRENCY]\n"
                                     "    Warranty: ftInteger [LONG]\n"
                                     "    Tax Scale: ftWideString(1) [TEXT]\n"
                                     "    Supplier No: ftWideString(5) [TEXT]\n"
                                     "    Comments: ftWideMemo [MEMO]\n");
}

} // namespace
