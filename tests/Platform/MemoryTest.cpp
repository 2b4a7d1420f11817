/*
 * Exercises the Tovik allocator through its public calls: pool and file-level allocation,
 * resizing, freeing, live-block counts, injected failures, leak warnings and fatal ownership
 * checks. A block has one owner: a named pool, the null pool, or the separate file-level set
 * behind TovikAlloc, and it must go back to that owner. The null-pool and file-level counts are
 * shared by the whole process, so the tests compare them with a baseline read at the start, while
 * a fresh ScopedPool is compared with plain numbers. The fill byte is shared state too, and a test
 * that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/TestHost.h"

namespace {

using quorltest::ReportCapture;
using quorltest::ScopedPool;

constexpr const char* sgszPoolFile = "Tovik\\Memory";

// The file name is copied into a string, so an entry stays usable whatever becomes of the pointer
// the visitor was given.
struct LiveBlock {
    std::string sFile;
    int nLine;
    size_t nSize;
};

// Collects the blocks in the order they are visited, which callers rely on being oldest first. The
// callback captures nothing, so that it can convert to a plain function pointer, and the vector
// reaches it through pContext instead. With a null pool and bFileBlocks set to 1, the walk
// includes the blocks made by TovikAlloc.
std::vector<LiveBlock> sLiveBlocks(HMEMPOOL hPool, int bFileBlocks) {
    std::vector<LiveBlock> vBlocks;
    TovikVisitLiveBlocks(
        hPool, bFileBlocks,
        [](const char* szFile, int nLine, size_t nSize, void* pContext) {
            static_cast<std::vector<LiveBlock>*>(pContext)->push_back({szFile, nLine, nSize});
        },
        &vBlocks);
    return vBlocks;
}

TEST(Pools, CountLiveBlocksPerOwner) {
    ScopedPool tA("a"), tB("b");
    // Other code in the process may already hold blocks with no pool, so these two counts are
    // baselines and later checks look at the difference.
    const uint32_t nNoPool = TovikPoolGetLiveBlocks(nullptr);
    const uint32_t nFile = TovikGetLiveFileBlocks();

    void* pA1 = TovikPoolAlloc(tA.Get(), 10, "Test\\A", 1, 0);
    void* pA2 = TovikPoolAlloc(tA.Get(), 20, "Test\\A", 2, 0);
    void* pB = TovikPoolAlloc(tB.Get(), 30, "Test\\B", 3, 0);
    void* pNone = TovikPoolAlloc(nullptr, 40, "Test\\None", 4, 0);
    void* pWhole = TovikAlloc(50, "Test\\File", 5, 0);
    ASSERT_TRUE(pA1 && pA2 && pB && pNone && pWhole);

    EXPECT_EQ(tA.LiveBlocks(), 2u);
    EXPECT_EQ(tB.LiveBlocks(), 1u);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nNoPool + 1);
    EXPECT_EQ(TovikGetLiveFileBlocks(), nFile + 1);
    std::vector<LiveBlock> vA = sLiveBlocks(tA.Get(), 0);
    ASSERT_EQ(vA.size(), 2u); /* oldest first, with where they came from */
    EXPECT_EQ(vA[0].sFile, "Test\\A");
    EXPECT_EQ(vA[0].nLine, 1);
    EXPECT_EQ(vA[0].nSize, 10u);
    EXPECT_EQ(vA[1].nLine, 2);
    EXPECT_EQ(sLiveBlocks(nullptr, 1).back().nLine, 5);

    // The counts are checked between frees, so that freeing one block is seen to remove just that
    // one from its pool: 2 becomes 1.
    TovikPoolFree(tA.Get(), pA1, "Test\\A", 10, 0);
    EXPECT_EQ(tA.LiveBlocks(), 1u);
    TovikPoolFree(tA.Get(), pA2, "Test\\A", 11, 0);
    TovikPoolFree(tB.Get(), pB, "Test\\B", 12, 0);
    TovikPoolFree(nullptr, pNone, "Test\\None", 13, 0);
    TovikFree(pWhole, "Test\\File", 14, 0);
    TovikPoolFree(tA.Get(), nullptr, "Test\\A", 15, 0); /* null is nothing to free */
    TovikFree(nullptr, "Test\\File", 16, 0);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nNoPool);
    EXPECT_EQ(TovikGetLiveFileBlocks(), nFile);
}

TEST(Pools, FillNewBlocksWithTheFillByte) {
    TovikSetAllocFill(0x3C);
    auto* pBlock = static_cast<uint8_t*>(TovikPoolAlloc(nullptr, 64, "Test", 1, 0));
    auto* pWhole = static_cast<uint8_t*>(TovikAlloc(64, "Test", 2, 0));
    // The usual fill goes back before the checks, because a failing ASSERT leaves the test at once
    // and would otherwise leave 0x3C on for later tests. The realloc test expects kPoisonByte in
    // grown memory.
    TovikSetAllocFill(quorltest::kPoisonByte);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(pBlock[i], 0x3C) << i;
        ASSERT_EQ(pWhole[i], 0x3C) << i;
    }
    TovikPoolFree(nullptr, pBlock, "Test", 3, 0);
    TovikFree(pWhole, "Test", 4, 0);
}

TEST(Pools, ReallocKeepsContentsAcrossSizes) {
    ScopedPool tPool;
    // Resizing a null block acts as a plain allocation in the given pool.
    auto* pBlock = static_cast<uint8_t*>(TovikPoolRealloc(tPool.Get(), nullptr, 16, "Test", 1, 0));
    ASSERT_NE(pBlock, nullptr);
    for (int i = 0; i < 16; ++i) {
        pBlock[i] = static_cast<uint8_t>(i + 1);
    }
    struct Step {
        size_t nSize;
        // Number of leading bytes that still hold the original pattern after this step. Once cut
        // to 4, the rest of the pattern is gone, so growing to 100 still keeps 4.
        size_t nKept;
    };
    // Grow, shrink, keep the same size, then grow again from the shrunken block.
    const Step atSteps[] = {{4096, 16}, {4, 4}, {4, 4}, {100, 4}};
    for (const Step& tStep : atSteps) {
        pBlock =
            static_cast<uint8_t*>(TovikPoolRealloc(tPool.Get(), pBlock, tStep.nSize, "Test", 2, 0));
        ASSERT_NE(pBlock, nullptr);
        // A resize must replace the old record and not add a second one, so the count stays at 1
        // while the recorded size follows.
        EXPECT_EQ(tPool.LiveBlocks(), 1u);
        EXPECT_EQ(sLiveBlocks(tPool.Get(), 0).at(0).nSize, tStep.nSize);
        for (size_t i = 0; i < tStep.nKept; ++i) {
            ASSERT_EQ(pBlock[i], i + 1) << "byte " << i << " after resizing to " << tStep.nSize;
        }
        for (size_t i = tStep.nKept; i < tStep.nSize; ++i) {
            ASSERT_EQ(pBlock[i], quorltest::kPoisonByte)
                << "new byte " << i; /* grown part not zeroed */
        }
        // Zeroes the part beyond the pattern so that a later step cannot mistake old poison for
        // new. Growing from 4 to 100 must fill bytes 4 to 99 afresh; if stale memory were handed
        // back, the zeros written in the 4096 step could show there.
        std::memset(pBlock + tStep.nKept, 0, tStep.nSize - tStep.nKept);
    }
    TovikPoolFree(tPool.Get(), pBlock, "Test", 3, 0);
}

TEST(Pools, FailedAllocationsReturnNull) {
    ScopedPool tPool;
    // Lets one allocation through and then fails the next two. The calls below therefore succeed,
    // fail, fail and succeed, which also shows that a resize counts as an allocation.
    TovikFailAllocations(1, 2);
    void* pFirst = TovikPoolAlloc(tPool.Get(), 8, "Test", 1, 0);
    EXPECT_NE(pFirst, nullptr);
    EXPECT_EQ(TovikAlloc(8, "Test", 2, 0), nullptr);
    EXPECT_EQ(TovikPoolRealloc(tPool.Get(), pFirst, 64, "Test", 3, 0), nullptr);
    void* pThird = TovikPoolAlloc(tPool.Get(), 8, "Test", 4, 0);
    EXPECT_NE(pThird, nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 2u); /* the failed realloc left its block alive */
    TovikPoolFree(tPool.Get(), pFirst, "Test", 5, 0);
    TovikPoolFree(tPool.Get(), pThird, "Test", 6, 0);

    // The injected failures are used up by now, so null here comes from the size alone. Adding 9
    // to SIZE_MAX - 8 already wraps to 0, so a size check has to come before any such sum.
    EXPECT_EQ(TovikPoolAlloc(tPool.Get(), SIZE_MAX - 8, "Test", 7, 0), nullptr); /* too large */
    EXPECT_EQ(TovikAlloc(SIZE_MAX, "Test", 8, 0), nullptr);
}

TEST(Pools, DestroyingAPoolThatHoldsBlocksWarnsAndFreesThem) {
    ReportCapture tCapture;
    HMEMPOOL hPool = TovikPoolCreate("leaky");
    TovikPoolAlloc(hPool, 12, "Units\\Units", 101, 0);
    TovikPoolAlloc(hPool, 34, "Units\\Units", 202, 0);
    TovikPoolDestroy(hPool); /* a leak here would show under the leak checker */
    // One warning is expected for each block left behind, in the order of allocation, naming the
    // size and the place it came from.
    std::vector<quorltest::Report> vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
    ASSERT_EQ(vWarnings.size(), 2u);
    EXPECT_EQ(vWarnings[0].sText,
              "pool leaky still holds a block of 12 bytes from Units\\Units(101)");
    EXPECT_EQ(vWarnings[1].sText,
              "pool leaky still holds a block of 34 bytes from Units\\Units(202)");
    EXPECT_EQ(vWarnings[0].sFile, sgszPoolFile);
    TovikPoolDestroy(nullptr);
}

/* Thousands of blocks allocated and freed in a random order, the set of
 * live blocks growing while others leave it: every live block is still
 * known to its owner (a free or realloc of it would otherwise end the
 * process), the counts follow, and every block freed is forgotten. */
TEST(Pools, ManyBlocksFreedInAnyOrderStayKnownToTheirOwner) {
    ScopedPool tPool("churn");
    const uint32_t nNoPool = TovikPoolGetLiveBlocks(nullptr);
    // The fixed seed gives the same sequence of operations on each run, so a failure can be
    // repeated.
    std::mt19937 tRandom(1227);
    struct HELD {
        uint8_t* pBlock;
        bool bInPool;
        // Random value stored in the block's first byte. If two live blocks overlapped or a resize
        // lost contents, it would probably no longer match.
        uint8_t bMark;
    };
    std::vector<HELD> vHeld;
    uint32_t nInPool = 0;
    for (int nStep = 0; nStep < 60000; ++nStep) {
        // Allocating 60 times in 100 adds about 0.2 blocks a step, so some 6000 are held after
        // 30000 steps. At 35 in 100 the set then shrinks by about 0.3 a step, enough to drain it
        // before the end. An empty set forces an allocation, as there is nothing to pick.
        const bool bAllocate = vHeld.empty() || tRandom() % 100 < (nStep < 30000 ? 60u : 35u);
        if (bAllocate) {
            const bool bInPool = tRandom() % 2 == 0;
            // At least 1 byte, so that the mark has room, and at most 48, so that the later resize
            // to 64 always grows the block.
            const size_t nSize = 1 + tRandom() % 48;
            auto* pBlock = static_cast<uint8_t*>(bInPool ? TovikPoolAlloc(tPool.Get(), nSize, "Test", 1, 0)
                                                         : TovikPoolAlloc(nullptr, nSize, "Test", 2, 0));
            ASSERT_NE(pBlock, nullptr);
            const auto bMark = static_cast<uint8_t>(tRandom());
            pBlock[0] = bMark;
            vHeld.push_back({pBlock, bInPool, bMark});
            nInPool += bInPool;
        } else {
            const size_t n = tRandom() % vHeld.size();
            HELD tHeld = vHeld[n];
            HMEMPOOL hOwner = tHeld.bInPool ? tPool.Get() : nullptr;
            ASSERT_EQ(tHeld.pBlock[0], tHeld.bMark);
            if (tRandom() % 8 == 0) {
                /* A realloc asks whether the owner holds the block first. */
                tHeld.pBlock = static_cast<uint8_t*>(TovikPoolRealloc(hOwner, tHeld.pBlock, 64, "Test", 3, 0));
                ASSERT_NE(tHeld.pBlock, nullptr);
                ASSERT_EQ(tHeld.pBlock[0], tHeld.bMark);
            }
            TovikPoolFree(hOwner, tHeld.pBlock, "Test", 4, 0);
            nInPool -= tHeld.bInPool;
            // Fills the gap with the last entry, which avoids shifting the rest. It also works
            // when n is the last entry, since the pop then removes that one.
            vHeld[n] = vHeld.back();
            vHeld.pop_back();
        }
        if (nStep % 997 == 0) {
            ASSERT_EQ(tPool.LiveBlocks(), nInPool);
            ASSERT_EQ(TovikPoolGetLiveBlocks(nullptr), nNoPool + (vHeld.size() - nInPool));
        }
    }
    for (const HELD& tHeld : vHeld) {
        TovikPoolFree(tHeld.bInPool ? tPool.Get() : nullptr, tHeld.pBlock, "Test", 5, 0);
    }
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), nNoPool);
}

// Covers four mismatches: one pool to another, the null pool to the file-level set, the reverse,
// and a resize under the wrong owner. GoogleTest runs suites whose names end in DeathTest before
// the others.
TEST(PoolsDeathTest, FreeingIntoTheWrongOwnerIsFatal) {
    EXPECT_QUORL_FATAL_ASSERT(
        {
            HMEMPOOL hA = TovikPoolCreate("a");
            HMEMPOOL hB = TovikPoolCreate("b");
            TovikPoolFree(hB, TovikPoolAlloc(hA, 8, "Test", 1, 0), "Test", 2, 0);
        },
        "block freed into the pool it came from", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(TovikFree(TovikPoolAlloc(nullptr, 8, "Test", 1, 0), "Test", 2, 0),
                              "block freed into the pool it came from", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(TovikPoolFree(nullptr, TovikAlloc(8, "Test", 1, 0), "Test", 2, 0),
                              "block freed into the pool it came from", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            HMEMPOOL hA = TovikPoolCreate("a");
            TovikPoolRealloc(nullptr, TovikPoolAlloc(hA, 8, "Test", 1, 0), 16, "Test", 2, 0);
        },
        "block freed into the pool it came from", sgszPoolFile);
}

TEST(PoolsDeathTest, FreeingAForeignBlockIsFatal) {
    /* Blocks that never came from the allocator, and one freed twice: none
     * of them may be read or written before the assertion stops. */
    EXPECT_QUORL_FATAL_ASSERT(
        {
            auto pForeign = std::make_unique<uint8_t[]>(8);
            TovikPoolFree(nullptr, pForeign.get(), "Test", 1, 0);
        },
        "block allocated by this allocator", sgszPoolFile);
    // The pointer is in the middle of the array, with 32 valid bytes on either side. Looking at
    // memory just before the block would not crash by itself, so the allocator has to recognise
    // the pointer as unknown.
    EXPECT_QUORL_FATAL_ASSERT(
        {
            static uint8_t abStatic[64];
            TovikFree(abStatic + 32, "Test", 1, 0);
        },
        "block allocated by this allocator", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            void* pBlock = TovikAlloc(8, "Test", 1, 0);
            TovikFree(pBlock, "Test", 2, 0);
            TovikFree(pBlock, "Test", 3, 0);
        },
        "block allocated by this allocator", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            /* One of many blocks, freed after the others moved round it. */
            std::vector<void*> vBlocks;
            for (int i = 0; i < 3000; ++i) {
                vBlocks.push_back(TovikAlloc(8, "Test", 1, 0));
            }
            for (size_t i = 0; i < vBlocks.size(); i += 2) {
                // Frees the even indexes, 1500 blocks in all. Index 1500 is among them, so the
                // free after the loop is its second and must be fatal even though its odd
                // neighbours are still live.
                TovikFree(vBlocks[i], "Test", 2, 0);
            }
            TovikFree(vBlocks[1500], "Test", 3, 0);
        },
        "block allocated by this allocator", sgszPoolFile);
    EXPECT_QUORL_FATAL_ASSERT(
        {
            uint8_t abStack[8];
            TovikPoolRealloc(nullptr, abStack, 16, "Test", 1, 0);
        },
        "block allocated by this allocator", sgszPoolFile);
}

}  // namespace
