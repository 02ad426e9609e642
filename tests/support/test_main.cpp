#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

// The code under test expects an application object as in the programs (the program's folder, the
// database driver plugins); a core one, since these test programs test no widgets.
int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
