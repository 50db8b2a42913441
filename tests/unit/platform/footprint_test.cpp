#include "platform/desktop/footprint.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace qv::platform {
namespace {

// Pages of this process in memory, in KiB.
long residentKiB() {
    FILE* statm = std::fopen("/proc/self/statm", "re");
    long size = 0;
    long resident = 0;
    if (statm != nullptr) {
        EXPECT_EQ(std::fscanf(statm, "%ld %ld", &size, &resident), 2);
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A rest leaves the heap full of freed blocks below ones still in use, which
// the allocator keeps for itself; handing back returns their pages, and the
// blocks still in use keep their contents.
TEST(ProcessFootprint, FreedHeapBlocksBelowLiveOnesGoBack) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap is not the C library's";
#endif
    constexpr size_t kBlock = 4096;   // small enough for the heap, not a mapping of its own
    constexpr size_t kBlocks = 8192;  // 32 MiB
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::fill_n(blocks.back().get(), kBlock, static_cast<char>('a' + i % 26));
    }
    // The last block stays: the freed space is not the heap's tail, which
    // the allocator would give back by itself.
    for (size_t i = 0; i + 1 < kBlocks; ++i) {
        blocks[i].reset();
    }
    const long before = residentKiB();
    ProcessFootprint footprint;
    footprint.giveBack();
    const long after = residentKiB();
    EXPECT_GT(before - after, 16 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(blocks.back()[kBlock - 1], static_cast<char>('a' + (kBlocks - 1) % 26));
}

}  // namespace
}  // namespace qv::platform
