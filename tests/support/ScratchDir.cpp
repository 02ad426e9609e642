/*
 * Gives each running test its own temporary folder, created on the first request and kept for the
 * rest of that test; a request from another test replaces it with a new one.
 */
#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// "Suite.Test" of the running test, or empty outside a test.
QString CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return {};
    return QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
}

} // namespace

QString ScratchDir()
{
    // One folder at a time: replacing dir destroys the previous QTemporaryDir, which by default
    // deletes its folder and contents.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString owner;

    const QString test = CurrentTestName();
    if (dir && owner == test)
        return dir->path();

    // Parameterised test names hold '/', which cannot be part of one folder name.
    QString label = test.isEmpty() ? QStringLiteral("program") : test;
    // Parameterised names such as "Inst/Suite.Test/0" become "Inst_Suite.Test_0"; the label is
    // then cut to 80 characters.
    label.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kladde-") + label.left(80)
                                          + QStringLiteral("-XXXXXX"));
    owner = test;
    if (!dir->isValid()) {
        ADD_FAILURE() << "no scratch folder: " << dir->errorString().toStdString();
        // Leaving dir empty makes the next call try again, even within the same test.
        dir.reset();
        return {};
    }
    return dir->path();
}
