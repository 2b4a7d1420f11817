/* The allocator and the path lookup under eight threads at once, as acts on
 * different threads use them: every pool counts exactly its own blocks, the
 * shared list of file blocks its own, and no block is handed out twice; and a path found before resolves the same on every thread, also
 * while its file goes and comes back. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Zarvel.h"
#include "support/TestHost.h"

namespace {

constexpr int kThreads = 8;

// Thread t marks its blocks with t + 1 and looks at the mark again before it frees one. A block
// given to two threads would carry the other's mark, and a block counted in the wrong pool would
// upset the live counts at the end.
TEST(PoolsThreads, EachPoolCountsItsOwnBlocksWhileEightThreadsAllocateAndFree) {
    // Blocks may already be live at this point, so the end compares with this number and not with
    // 0.
    const uint32_t dwFileBlocks = TovikGetLiveFileBlocks();
    std::vector<HMEMPOOL> vPools;
    for (int t = 0; t < kThreads; ++t) {
        vPools.push_back(TovikPoolCreate("thread pool"));
    }
    constexpr int kRounds = 3000;
    // Sized before the threads start: each thread then writes only its own element, and no growth
    // moves the elements, so no lock is needed.
    std::vector<std::vector<unsigned char*>> vKept(kThreads);
    std::atomic<int> nBadContents{0};
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
        vThreads.emplace_back([&, t] {
            // A fixed seed per thread repeats the same sizes and picks in every run; only the
            // interleaving differs.
            std::mt19937 tRandom(static_cast<uint32_t>(t + 1));
            std::vector<unsigned char*> vBlocks;
            std::vector<unsigned char*> vFileBlocks;
            for (int ii = 0; ii < kRounds; ++ii) {
                // Sizes run from 1 to 200, so the first byte, which holds the mark, exists in
                // every block.
                size_t nSize = 1 + tRandom() % 200;
                auto* pbBlock = static_cast<unsigned char*>(TovikPoolAlloc(vPools[t], nSize, __FILE__, __LINE__, 0));
                std::memset(pbBlock, t + 1, nSize);
                vBlocks.push_back(pbBlock);
                if (ii % 4 == 0) {
                    vFileBlocks.push_back(static_cast<unsigned char*>(TovikAlloc(16, __FILE__, __LINE__, 0)));
                    vFileBlocks.back()[0] = static_cast<unsigned char>(t + 1);
                }
                if (tRandom() % 3 == 0) {
                    // The block pushed in this round makes the vector non-empty, so the remainder
                    // never divides by 0.
                    size_t nPick = tRandom() % vBlocks.size();
                    if (vBlocks[nPick][0] != t + 1) {
                        ++nBadContents;
                    }
                    TovikPoolFree(vPools[t], vBlocks[nPick], __FILE__, __LINE__, 0);
                    vBlocks.erase(vBlocks.begin() + static_cast<std::ptrdiff_t>(nPick));
                }
                // The free just above may have removed the last block, hence the test for empty.
                if (ii % 50 == 0 && !vBlocks.empty()) {
                    vBlocks.back() = static_cast<unsigned char*>(
                        TovikPoolRealloc(vPools[t], vBlocks.back(), 300, __FILE__, __LINE__, 0));
                    // Writing the last of the 300 bytes uses the whole new size. The mark in byte
                    // 0 must survive the realloc, because a later pick checks it.
                    vBlocks.back()[299] = static_cast<unsigned char>(t + 1);
                }
            }
            for (unsigned char* pbBlock : vFileBlocks) {
                if (pbBlock[0] != t + 1) {
                    ++nBadContents;
                }
                TovikFree(pbBlock, __FILE__, __LINE__, 0);
            }
            // What was not freed goes to the main thread, which compares its number with the
            // pool's count and then frees it.
            vKept[t] = vBlocks;
        });
    }
    for (std::thread& tThread : vThreads) {
        tThread.join();
    }
    EXPECT_EQ(nBadContents.load(), 0) << "no block was handed out twice";
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(TovikPoolGetLiveBlocks(vPools[t]), vKept[t].size()) << "pool " << t;
        for (unsigned char* pbBlock : vKept[t]) {
            TovikPoolFree(vPools[t], pbBlock, __FILE__, __LINE__, 0);
        }
        EXPECT_EQ(TovikPoolGetLiveBlocks(vPools[t]), 0u);
        TovikPoolDestroy(vPools[t]);
    }
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwFileBlocks);
}

TEST(ArchiveThreads, APathFoundBeforeResolvesTheSameOnEveryThread) {
    quorltest::ScratchFolder tFolder;
    for (int n = 0; n < 16; ++n) {
        tFolder.Write("DATA/Tiles/t" + std::to_string(n) + ".bin", "x");
    }
    quorltest::ScopedMount tMount(tFolder.Path());
    auto sResolve = [](int n) {
        char szHost[4096] = {};
        // Differs from the stored name in case and separators: data\TILES\T3.BIN has to find
        // DATA/Tiles/t3.bin.
        std::string sGame = "data\\TILES\\T" + std::to_string(n) + ".BIN";
        // A failed lookup becomes an empty string, which the threads below can tell from a wrong
        // path.
        return ZarvelArchiveResolvePath(sGame.c_str(), szHost, sizeof(szHost)) ? std::string(szHost) : std::string();
    };
    std::vector<std::string> vAlone;
    // Resolving on one thread first gives the expected answers and makes each path one that was
    // found before.
    for (int n = 0; n < 16; ++n) {
        vAlone.push_back(sResolve(n));
        ASSERT_FALSE(vAlone.back().empty()) << n;
    }
    /* One file goes and comes back while the threads resolve: each answer
     * is either its path or none, and after it is back every thread finds
     * it again. */
    const std::string sMoving = vAlone[3];
    std::atomic<int> nWrong{0};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
        vThreads.emplace_back([&] {
            while (!bStop.load()) {
                for (int n = 0; n < 16; ++n) {
                    std::string sGot = sResolve(n);
                    // Only file 3 may be absent for a moment. A different path counts as wrong
                    // even for that file.
                    if (sGot != vAlone[n] && !(n == 3 && sGot.empty())) {
                        ++nWrong;
                    }
                }
            }
        });
    }
    for (int ii = 0; ii < 20; ++ii) {
        std::remove(sMoving.c_str());
        // Gives the resolving threads a chance to look while the file is gone.
        std::this_thread::yield();
        tFolder.Write("DATA/Tiles/t3.bin", "x");
    }
    // The threads loop until they see this, so it must come before the joins.
    bStop = true;
    for (std::thread& tThread : vThreads) {
        tThread.join();
    }
    EXPECT_EQ(nWrong.load(), 0);
    // The last Write above put the file back, so one more lookup must give the old path and not a
    // remembered absence.
    EXPECT_EQ(sResolve(3), sMoving);
}

}  // namespace
