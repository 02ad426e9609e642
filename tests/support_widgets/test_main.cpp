#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>

// The widget test programs run inside a full application, so that widgets and printing behave as
// in the programs; they need no display.
int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
