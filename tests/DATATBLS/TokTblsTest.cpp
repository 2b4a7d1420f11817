/* The token tables (types and modes of the three kinds of unit, components,
 * armour classes) and the transform tables: their loads, each lookup's
 * bounds and the free. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/TokTbls.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "TableKit.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kTokTblsSource = "DATATBLS\\TokTbls";

// Packs four characters into a code with the first in the lowest byte, so "RA  " gives 0x20204152.
// It does not stop at a terminator: a shorter token has to be written out to four characters with
// spaces, as the callers do.
uint32_t sCode(const char* szCode) {
    uint32_t dwCode = 0;
    for (int n = 0; n < 4; ++n) {
        // Going through uint8_t keeps a character above 127 from being sign-extended over the
        // bytes already packed.
        dwCode |= static_cast<uint32_t>(static_cast<uint8_t>(szCode[n])) << (8 * n);
    }
    return dwCode;
}

/* nRows rows named Prefix0, Prefix1, ... with tokens A0, A1, ... */
std::string sTokens(const std::string& sPrefix, char cFirst, int nRows) {
    std::string sText = "name\ttoken\r\n";
    for (int n = 0; n < nRows; ++n) {
        // The digit wraps at 10 to keep each token at two characters: row 19 of the modes is
        // "Mode19" with token "M9". Tokens repeat from row 10 on while names stay unique, so the
        // tests tell rows apart by name.
        sText += sPrefix + std::to_string(n) + "\t" + cFirst + std::to_string(n % 10) + "\r\n";
    }
    return sText;
}

// Loads both halves of the player table in one call. The sizes are the lengths of the text,
// without a terminating zero.
void sLoadPlayerTokens(int nTypes, int nModes) {
    const std::string sTypes = sTokens("Type", 'T', nTypes);
    const std::string sModes = sTokens("Mode", 'M', nModes);
    DataTablesLoadPlayerTokens(quorltest::MakeTableBuffer(sTypes), static_cast<uint32_t>(sTypes.size()),
                               quorltest::MakeTableBuffer(sModes), static_cast<uint32_t>(sModes.size()));
}

class TokenTables : public testing::Test {
protected:
    // Runs after every test, also when an ASSERT ended it early or the test has already freed
    // everything, so the free has to accept tables that are not loaded.
    void TearDown() override { DataTablesFreeTokens(); }
};

using TokenTablesDeathTest = TokenTables;

TEST_F(TokenTables, TheManagerLoadsTheEightFilesAndFreesThem) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    // Counted once the mount and the strings exist, so that anything they hold is on both sides of
    // the comparison after the free.
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    DataTablesLoadAll(nullptr, 0, 0);

    const TOKEN_DATA_TBL_DESC_STRUCT* ptPlayers = DataTablesGetPlayerTokenDesc();
    EXPECT_EQ(ptPlayers->nCount, 5u + datagen::kNumPlayerModes);
    EXPECT_EQ(ptPlayers->ptTokenStats, ptPlayers->ptTypeStats);
    // Types and modes share one block with the types in front: with 5 player types, mode 3 is row
    // 8 of the block.
    EXPECT_EQ(ptPlayers->ptModeStats, ptPlayers->ptTypeStats + 5);
    EXPECT_EQ(DataTablesGetPlayerToken(0, TOKEN_KIND_TYPE)->dwToken, sCode("RA  "));
    EXPECT_EQ(DataTablesGetPlayerToken(3, TOKEN_KIND_MODE)->dwToken, sCode("RN  ")) << "the fourth mode row";
    EXPECT_STREQ(DataTablesGetPlayerToken(4, TOKEN_KIND_TYPE)->szName, "Berserker");
    EXPECT_EQ(DataTablesGetPlayerToken(0, TOKEN_KIND_TYPE)->bDirections[0], 0) << "no direction columns read";

    const TOKEN_DATA_TBL_DESC_STRUCT* ptMonsters = DataTablesGetMonsterTokenDesc();
    EXPECT_EQ(ptMonsters->nCount, static_cast<uint32_t>(datagen::kNumMonsterClasses + datagen::kNumMonsterModes));
    EXPECT_EQ(DataTablesGetMonsterToken(datagen::kNumMonsterClasses - 1, TOKEN_KIND_TYPE),
              ptMonsters->ptTypeStats + datagen::kNumMonsterClasses - 1);
    EXPECT_EQ(DataTablesGetMonsterToken(13, TOKEN_KIND_MODE)->dwToken, sCode("KB  "));
    EXPECT_EQ(DataTablesGetMonsterToken(0, TOKEN_KIND_MODE)->bDirections[0], 8) << "DT_Dir of the death mode";
    EXPECT_EQ(DataTablesGetMonsterToken(7, TOKEN_KIND_TYPE)->bDirections[12], 8) << "DD_Dir";
    EXPECT_EQ(DataTablesGetObjectTokenDesc()->nCount, static_cast<uint32_t>(datagen::kNumObjects + 8));
    EXPECT_EQ(DataTablesGetObjectToken(1, TOKEN_KIND_MODE)->dwToken, sCode("OP  "));

    EXPECT_EQ(DataTablesGetComponentToken(3)->dwToken, sCode("RA  "));
    EXPECT_EQ(DataTablesGetComponentToken(15)->dwToken, sCode("S8  "));
    EXPECT_EQ(DataTablesGetArmorToken(2)->dwToken, sCode("hvy "));

    DataTablesFreeAll();
    // An equal count means that the whole load, not just the token tables, gave its pool blocks
    // back.
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    EXPECT_EQ(DataTablesGetPlayerTokenDesc()->nCount, 0u);
    EXPECT_EQ(DataTablesGetPlayerTokenDesc()->ptTokenStats, nullptr);
    EXPECT_EQ(DataTablesGetMonsterToken(0, TOKEN_KIND_TYPE), nullptr) << "nothing points into the freed rows";
}

TEST_F(TokenTables, EachKindIsBoundedByItsOwnRows) {
    EXPECT_EQ(DataTablesGetPlayerToken(0, TOKEN_KIND_TYPE), nullptr) << "nothing loaded";
    sLoadPlayerTokens(5, 20);
    const TOKEN_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetPlayerTokenDesc();
    ASSERT_EQ(ptDesc->nCount, 25u);
    struct Case {
        int32_t nIndex, nKind;
        const char* szName; /* null: none */
    };
    // Kind 0 selects types and kind 1 modes. With 5 types ahead of 20 modes, type 5 would land on
    // row 5, which is Mode0, and mode 20 on row 5 + 20 = 25, one past the last row, 24. A negative
    // index or an unknown kind must give null as well.
    const Case atCases[] = {
        {3, 1, "Mode3"}, {0, 0, "Type0"}, {4, 0, "Type4"}, {19, 1, "Mode19"},
        {25, 0, nullptr}, {0, 2, nullptr}, {0, -1, nullptr}, {-1, 0, nullptr},
        /* the combined count would let these through into the wrong rows or
         * past the block */
        {5, 0, nullptr}, {20, 1, nullptr}, {24, 1, nullptr},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << t.nIndex << ", kind " << t.nKind);
        const TOKEN_STATS_STRUCT* ptRow = DataTablesGetPlayerToken(t.nIndex, t.nKind);
        if (!t.szName) {
            EXPECT_EQ(ptRow, nullptr);
        } else {
            // Has to be an ASSERT, as the next line reads through the pointer.
            ASSERT_NE(ptRow, nullptr);
            EXPECT_STREQ(ptRow->szName, t.szName);
        }
    }
}

// Unlike the unit getters, which return null, these two treat an index outside their rows as
// fatal.
TEST_F(TokenTablesDeathTest, ComponentAndArmourIndexesPastTheirRowsEndTheProcess) {
    const std::string sComponents = sTokens("Component", 'C', 16);
    DataTablesLoadComponentTokens(quorltest::MakeTableBuffer(sComponents), static_cast<uint32_t>(sComponents.size()));
    const std::string sArmour = sTokens("Armour", 'A', 3);
    DataTablesLoadArmorTokens(quorltest::MakeTableBuffer(sArmour), static_cast<uint32_t>(sArmour.size()));
    // The last valid rows are read first, so that the asserts below pin the exact bounds: 15
    // passes and 16 does not.
    EXPECT_STREQ(DataTablesGetComponentToken(15)->szName, "Component15");
    EXPECT_STREQ(DataTablesGetArmorToken(2)->szName, "Armour2");
    // The expected text is the asserted expression itself, so renaming the table pointer or the
    // parameter in the getter changes what this must match.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetComponentToken(16), "(sgptComponentTokenStats + eComponent)",
                              kTokTblsSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetComponentToken(-1), "(sgptComponentTokenStats + eComponent)",
                              kTokTblsSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetArmorToken(3), "(sgptArmorTokenStats + nIndex)", kTokTblsSource);
}

TEST_F(TokenTables, TheTransformGetterOnlyWarns) {
    DataTablesLoadTransforms();
    // Starts after the load, so that only reports made by the getter are counted.
    quorltest::ReportCapture tCapture;
    EXPECT_EQ(DataTablesGetTransform(1, 2), 0);
    // An ASSERT, because the checks below index the first report.
    ASSERT_EQ(tCapture.Reports().size(), 1u);
    EXPECT_EQ(tCapture.Reports()[0].eKind, TOVIK_REPORT_ASSERT_WARN);
    EXPECT_EQ(tCapture.Reports()[0].sText, "0");
    EXPECT_EQ(tCapture.Reports()[0].sFile, "DATATBLS\\TransformTbls");
    // TearDown frees only the tokens, so the transforms loaded here are released by the test.
    DataTablesFreeTransforms();
}

TEST_F(TokenTables, TheTokenAndTransformGettersAreExportedByTheirOrdinals) {
    // Addresses are held as void pointers so that getters with different signatures fit in one
    // table. The ordinals are not contiguous: they go from 10617 to 10629.
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10610, reinterpret_cast<void*>(&DataTablesGetPlayerTokenDesc)},
        {10611, reinterpret_cast<void*>(&DataTablesGetMonsterTokenDesc)},
        {10612, reinterpret_cast<void*>(&DataTablesGetObjectTokenDesc)},
        {10613, reinterpret_cast<void*>(&DataTablesGetPlayerToken)},
        {10614, reinterpret_cast<void*>(&DataTablesGetMonsterToken)},
        {10615, reinterpret_cast<void*>(&DataTablesGetObjectToken)},
        {10616, reinterpret_cast<void*>(&DataTablesGetComponentToken)},
        {10617, reinterpret_cast<void*>(&DataTablesGetArmorToken)},
        {10629, reinterpret_cast<void*>(&DataTablesGetTransform)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
