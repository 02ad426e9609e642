// What only the operating system can tell about the running process.

#include "Platform.h"

#include <gtest/gtest.h>
#include <memory>

#ifndef Q_OS_WIN
#include <csignal>
#include <QTemporaryDir>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(Platform, PeakResidentMemoryGrowsOnceALargeAllocationIsTouched)
{
    const qint64 before = PeakResidentKiB();
    ASSERT_GT(before, 0);
    // More than the whole peak so far, so that the resident pages alone pass the old peak by
    // 64 MiB, however much of it was still resident. Pages count once written; the volatile
    // writes keep the compiler from leaving the block untouched.
    const qint64 size = (before + 64 * 1024) * 1024;
    const std::unique_ptr<char[]> block(new char[size]);
    volatile char* bytes = block.get();
    for (qint64 i = 0; i < size; i += 1024)
        bytes[i] = char(i);
    const qint64 after = PeakResidentKiB();
    EXPECT_GE(after, before + 64 * 1024) << "before: " << before << " KiB";
}

#ifndef Q_OS_WIN
TEST(Platform, AProcessTracedLikeByADebuggerKnowsIt)
{
    SetDebugModeOverride(std::nullopt);
    EXPECT_FALSE(RunsUnderDebugger());
    // The child asks to be traced, stops until this process, its tracer, lets it go on, and
    // answers in its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        _exit(RunsUnderDebugger() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the traced child did not see its tracer";
}

// Whether a child that aborts in Folder leaves a memory image, after allowing it as far as the
// system lets it and, when Switch, switching it off again.
bool AbortLeavesCoreDump(const QString& Folder, bool Switch)
{
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(Folder.toLocal8Bit().constData()) != 0)
            _exit(2);
        rlimit limit = {};
        getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
        if (Switch)
            SwitchOffCoreDumps();
        abort();
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
}

TEST(Platform, ACrashAfterSwitchingOffCoreDumpsLeavesNoMemoryImage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (!AbortLeavesCoreDump(folder.path(), false))
        GTEST_SKIP() << "this system writes no memory image of a crashing process anyway";
    EXPECT_FALSE(AbortLeavesCoreDump(folder.path(), true));
}
#endif

} // namespace
