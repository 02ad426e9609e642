/*
 * Fills in two environment variables only when they are unset or empty, so values the caller
 * exports win.
 */
#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void PrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KLADDE_TEST_SERVERS"))
        qputenv("KLADDE_TEST_SERVERS", KLADDE_TEST_SERVERS_FILE);
}
