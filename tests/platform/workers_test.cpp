// The worker pool: every item runs once, on a worker index in range, for any count, and the
// pool can be resized between runs.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/workers.h"

namespace {

class WorkersTest : public ::testing::Test {
protected:
    // Setting the count to 0 after each test leaves a pool sized from the affinity, between 1 and
    // kMaxWorkers, so no test inherits another's size.
    void TearDown() override { platform::SetWorkerCount(0); }
};

TEST_F(WorkersTest, EveryItemRunsOnceOnAWorkerInRange) {
    for (int count : {1, 2, 3, 8}) {
        platform::SetWorkerCount(count);
        ASSERT_EQ(platform::WorkerCount(), count);
        for (int items : {0, 1, 2, 7, 1000}) {
            // With 0 items the vector is empty, so the run must call the function for no item at
            // all.
            std::vector<std::atomic<int>> runs(items);
            std::atomic<bool> workerOutOfRange{false};
            platform::RunOnWorkers(items, [&](int item, int worker) {
                runs[item].fetch_add(1);
                if (worker < 0 || worker >= count) workerOutOfRange = true;
            });
            for (int item = 0; item < items; ++item)
                EXPECT_EQ(runs[item].load(), 1) << count << " workers, item " << item << " of " << items;
            EXPECT_FALSE(workerOutOfRange.load());
        }
    }
}

TEST_F(WorkersTest, ManyRunsInARowAllFinish) {
    platform::SetWorkerCount(4);
    std::atomic<long> sum{0};
    // Items 0 to 8 sum to 36 per run, so 2000 runs give 72000; an item skipped or run twice in any
    // run changes the total.
    for (int run = 0; run < 2000; ++run) platform::RunOnWorkers(9, [&](int item, int) { sum += item; });
    EXPECT_EQ(sum.load(), 2000L * 36);
}

TEST_F(WorkersTest, CountIsClampedAndZeroFollowsTheAffinity) {
    // 100 is more than the pool allows, so the count stops at kMaxWorkers.
    platform::SetWorkerCount(100);
    EXPECT_EQ(platform::WorkerCount(), platform::kMaxWorkers);
    platform::SetWorkerCount(0);
    EXPECT_GE(platform::WorkerCount(), 1);
    EXPECT_LE(platform::WorkerCount(), platform::kMaxWorkers);
}

}  // namespace
