// What only the operating system can tell about the running process.

#include "Platform.h"

#include <gtest/gtest.h>
#include <memory>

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

} // namespace
