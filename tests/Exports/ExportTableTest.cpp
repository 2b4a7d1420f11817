/*
 * Checks the table that QuorlGetExportTable returns and the lookup QuorlGetProcByOrdinal offers
 * over the same ordinals. One test holds the table to its own rules, one compares the lookup with
 * the table entry by entry and over the gaps, and one covers entries without a szName.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Exports/Exports.h"
#include "RANDOM/Random.h"

namespace {

TEST(ExportTable, OrdinalsAndNamesAreUniqueAndInRange) {
    size_t nCount = 0;
    const QUORL_EXPORT_ENTRY* ptTable = QuorlGetExportTable(&nCount);
    // An empty table would pass the loop below without a single check.
    ASSERT_GT(nCount, 0u);
    std::set<uint32_t> tOrdinals;
    std::set<std::string> tNames;
    // Zero lies below the allowed range, so the first entry passes the order check.
    uint32_t dwPrevious = 0;
    for (size_t i = 0; i < nCount; ++i) {
        const QUORL_EXPORT_ENTRY& tEntry = ptTable[i];
        SCOPED_TRACE(tEntry.szSymbol);
        EXPECT_GE(tEntry.dwOrdinal, 10000u);
        EXPECT_LE(tEntry.dwOrdinal, 11108u);
        EXPECT_GT(tEntry.dwOrdinal, dwPrevious) << "the table is kept in ordinal order";
        dwPrevious = tEntry.dwOrdinal;
        EXPECT_TRUE(tOrdinals.insert(tEntry.dwOrdinal).second) << "duplicate ordinal";
        EXPECT_TRUE(tNames.insert(tEntry.szSymbol).second) << "duplicate name";
        EXPECT_NE(tEntry.pfnAddress, nullptr);
    }
}

TEST(ExportTable, LookupByOrdinal) {
    size_t nCount = 0;
    const QUORL_EXPORT_ENTRY* ptTable = QuorlGetExportTable(&nCount);
    std::set<uint32_t> tOrdinals;
    for (size_t i = 0; i < nCount; ++i) {
        EXPECT_EQ(QuorlGetProcByOrdinal(ptTable[i].dwOrdinal), ptTable[i].pfnAddress);
        tOrdinals.insert(ptTable[i].dwOrdinal);
    }
    // Walks the whole range from 10000 to 11108 and expects null at each ordinal the table leaves
    // out, so a gap cannot return a neighbour's function.
    for (uint32_t dwOrdinal = 10000; dwOrdinal <= 11108; ++dwOrdinal) {
        if (!tOrdinals.count(dwOrdinal)) {
            EXPECT_EQ(QuorlGetProcByOrdinal(dwOrdinal), nullptr) << dwOrdinal;
        }
    }
    EXPECT_EQ(QuorlGetProcByOrdinal(0), nullptr);
    EXPECT_EQ(QuorlGetProcByOrdinal(9999), nullptr);
    EXPECT_EQ(QuorlGetProcByOrdinal(11109), nullptr);
    EXPECT_EQ(QuorlGetProcByOrdinal(0xFFFFFFFFu), nullptr);

    /* A host that binds by ordinal reaches the same function. */
    auto pfnNext = reinterpret_cast<uint32_t (*)(SEED_STRUCT*)>(QuorlGetProcByOrdinal(10818));
    // Has to stop the test, since the pointer is called next.
    ASSERT_NE(pfnNext, nullptr);
    SEED_STRUCT tSeed{1, 666};
    EXPECT_EQ(pfnNext(&tSeed), 1791398751u);
}

TEST(ExportTable, UnnamedOrdinalsHaveEntries) {
    size_t nCount = 0;
    const QUORL_EXPORT_ENTRY* ptTable = QuorlGetExportTable(&nCount);
    std::set<uint32_t> tUnnamed;
    for (size_t i = 0; i < nCount; ++i) {
        if (!ptTable[i].szName) {
            tUnnamed.insert(ptTable[i].dwOrdinal);
        }
    }
    // These three must be in the table with a null szName and still resolve to a function by
    // ordinal.
    for (uint32_t dwOrdinal : {10018u, 10019u, 10817u}) {
        EXPECT_TRUE(tUnnamed.count(dwOrdinal)) << dwOrdinal;
        EXPECT_NE(QuorlGetProcByOrdinal(dwOrdinal), nullptr);
    }
}

}  // namespace
