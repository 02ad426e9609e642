// The start of the migration program with preset configuration files.

#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>

TEST(ProgramStartTest, AMissingConfigurationFileEndsTheStartWithAnErrorBox)
{
    const QString folder = ScratchDir();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display: the error box is recorded instead of shown, and reported on standard error.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    const QString missing = folder + QStringLiteral("/fehlt.kdbcfg");
    program.start(QStringLiteral(KLADDE_BINARY_DIR "/bin/kladdemig"),
                  {QStringLiteral("--source"), missing, QStringLiteral("--destination"),
                   folder + QStringLiteral("/ziel.kdbcfg")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Die Konfigurationsdatei \"%1\" wurde nicht gefunden").arg(missing)))
        << err.toStdString();
}
