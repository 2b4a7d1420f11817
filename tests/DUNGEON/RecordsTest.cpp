/* The world records: the layouts the host reads must keep their field order
 * and widths, and the tile-word fields must not overlap. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "COLLISN/Collision.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"

namespace {

// The asserts here hold the memory layout of the world records at compile time, and one test
// checks the masks of the tile word at run time. Records whose offsets do not depend on the
// platform are held to exact byte positions. Records with pointers are held to their field order,
// because pointer width moves the offsets; sIncreasing does that by comparing each listed offset
// with the one before it. It sees where fields start and nothing else, so widths and adjacent
// bytes have asserts of their own.
constexpr bool sIncreasing(std::initializer_list<size_t> lOffsets) {
    size_t nLast = 0;
    bool bFirst = true;
    for (size_t nOffset : lOffsets) {
        // The first offset has no predecessor and passes whatever it is, so a list may begin at 0.
        // Equal offsets fail: 0, 4, 4 returns false at the second 4.
        if (!bFirst && nOffset <= nLast) {
            return false;
        }
        nLast = nOffset;
        bFirst = false;
    }
    return true;
}

/* Records made only of 32-bit ints have the same layout everywhere. */
static_assert(sizeof(ROOM_COORDS_STRUCT) == 32);
// The game fields fill bytes 0 to 15 and the tile fields begin at 16. nSizeTileY at 28 plus its 4
// bytes gives 32, the whole size, so nothing fits behind it.
static_assert(offsetof(ROOM_COORDS_STRUCT, nGameX) == 0 &&
              offsetof(ROOM_COORDS_STRUCT, nSizeGameY) == 12 &&
              offsetof(ROOM_COORDS_STRUCT, nTileX) == 16 &&
              offsetof(ROOM_COORDS_STRUCT, nSizeTileY) == 28);
// The last field starts at 12 and 12 + 4 = 16, so the record ends with it.
static_assert(sizeof(DRLG_COORD_STRUCT) == 16 && offsetof(DRLG_COORD_STRUCT, nSizeTileY) == 12);
static_assert(sizeof(DRLG_ARRIVAL_STRUCT) == 12);

/* The host reads the act's changed flags and walks the room list itself. */
static_assert(sIncreasing({offsetof(ACT_STRUCT, bAct), offsetof(ACT_STRUCT, ptRoomFirst),
                           offsetof(ACT_STRUCT, ptDrlg), offsetof(ACT_STRUCT, dwSeed),
                           offsetof(ACT_STRUCT, nInitLevelId), offsetof(ACT_STRUCT, ptEnv),
                           offsetof(ACT_STRUCT, pfnRoomCreated), offsetof(ACT_STRUCT, pClient),
                           offsetof(ACT_STRUCT, bRoomsChanged),
                           offsetof(ACT_STRUCT, bEventsChanged),
                           offsetof(ACT_STRUCT, bUnitsChanged),
                           offsetof(ACT_STRUCT, hMemPool)}));
// An order check cannot notice a changed width, so the sizes are held here: one byte for the act
// index, four for the flags.
static_assert(sizeof(ACT_STRUCT::bAct) == 1 && sizeof(ACT_STRUCT::bRoomsChanged) == 4 &&
              sizeof(ACT_STRUCT::bUnitsChanged) == 4);

// A new field between two listed ones still passes; moving a listed field past its neighbour stops
// the build.
static_assert(sIncreasing(
    {offsetof(ROOM_STRUCT, tCoords), offsetof(ROOM_STRUCT, ptTiles),
     offsetof(ROOM_STRUCT, pptAdjRooms), offsetof(ROOM_STRUCT, nAdjRooms),
     offsetof(ROOM_STRUCT, ptUnitFirst), offsetof(ROOM_STRUCT, ptChangedFirst),
     offsetof(ROOM_STRUCT, ptCol), offsetof(ROOM_STRUCT, ptDrlgRoom),
     offsetof(ROOM_STRUCT, tSeed), offsetof(ROOM_STRUCT, ptEvents),
     offsetof(ROOM_STRUCT, dwFlags), offsetof(ROOM_STRUCT, phClients),
     offsetof(ROOM_STRUCT, nNumClients), offsetof(ROOM_STRUCT, nMaxClients),
     offsetof(ROOM_STRUCT, nIdleTicks), offsetof(ROOM_STRUCT, nPlayerUnits),
     offsetof(ROOM_STRUCT, bHistoryIndex), offsetof(ROOM_STRUCT, dwHistory),
     offsetof(ROOM_STRUCT, ptAct), offsetof(ROOM_STRUCT, ptRoomNext)}));
// sIncreasing accepts any first offset, so the start at 0 needs its own assert.
static_assert(offsetof(ROOM_STRUCT, tCoords) == 0);

// The order is held rather than exact offsets, since padding may precede the pointer.
static_assert(sIncreasing({offsetof(ROOM_EVENT_STRUCT, dwValueA),
                           offsetof(ROOM_EVENT_STRUCT, dwValueB),
                           offsetof(ROOM_EVENT_STRUCT, ptNext)}));
static_assert(sizeof(ROOM_EVENT_STRUCT::dwValueA) == 4 && sizeof(ROOM_EVENT_STRUCT::dwValueB) == 4);

/* Tile records are drawn by the host: order, and the three fade bytes packed
 * together. */
static_assert(sIncreasing(
    {offsetof(DRLG_TILE_STRUCT, nScreenX), offsetof(DRLG_TILE_STRUCT, nScreenY),
     offsetof(DRLG_TILE_STRUCT, nTileX), offsetof(DRLG_TILE_STRUCT, nTileY),
     offsetof(DRLG_TILE_STRUCT, ptLogicRegion), offsetof(DRLG_TILE_STRUCT, dwFlags),
     offsetof(DRLG_TILE_STRUCT, hTile), offsetof(DRLG_TILE_STRUCT, nOrientation),
     offsetof(DRLG_TILE_STRUCT, ptNext), offsetof(DRLG_TILE_STRUCT, dwFadeFlags),
     offsetof(DRLG_TILE_STRUCT, bAlpha), offsetof(DRLG_TILE_STRUCT, dwFadeEndTick)}));
// The list above names bAlpha alone of the three bytes, so it would not notice the other two
// trading places. These exact distances do: start alpha at +1, end alpha at +2.
static_assert(offsetof(DRLG_TILE_STRUCT, bFadeStartAlpha) ==
                  offsetof(DRLG_TILE_STRUCT, bAlpha) + 1 &&
              offsetof(DRLG_TILE_STRUCT, bFadeEndAlpha) == offsetof(DRLG_TILE_STRUCT, bAlpha) + 2);
static_assert(sizeof(DRLG_TILE_STRUCT::dwFlags) == 4 && sizeof(DRLG_TILE_STRUCT::dwFadeFlags) == 4 &&
              sizeof(DRLG_TILE_STRUCT::dwFadeEndTick) == 4);

/* Region records are handed to the host by position queries. */
static_assert(offsetof(DRLG_LOGIC_REGION_STRUCT, nX0) == 0 &&
              offsetof(DRLG_LOGIC_REGION_STRUCT, nClipY1) == 28 &&
              offsetof(DRLG_LOGIC_REGION_STRUCT, bFlag) == 32 &&
              offsetof(DRLG_LOGIC_REGION_STRUCT, nRegionId) == 36);
// The pointer's offset follows from its alignment on the platform, so the assert asks just that it
// lies behind the id.
static_assert(offsetof(DRLG_LOGIC_REGION_STRUCT, ptNext) > offsetof(DRLG_LOGIC_REGION_STRUCT, nRegionId));

// Two masks sharing a bit would let a write to one field change another, so the bitwise AND of any
// two must be 0.
TEST(WorldRecords, TileWordFieldsDoNotOverlap) {
    struct FIELD {
        const char* szName;
        uint32_t dwMask;
    };
    // The names serve the failure message, which has to say which two masks collide. A new
    // tile-word field needs a row here to be compared at all.
    const FIELD atFields[] = {
        {"wall", DRLG_TILEWORD_WALL},
        {"floor", DRLG_TILEWORD_FLOOR},
        {"border", DRLG_TILEWORD_BORDER},
        {"bit 3", DRLG_TILEWORD_BIT3},
        {"merge", DRLG_TILEWORD_MERGE},
        {"sub index", DRLG_TILEWORD_SUB_MASK},
        {"block missile", DRLG_TILEWORD_BLOCK_MISSILE},
        {"block walk", DRLG_TILEWORD_BLOCK_WALK},
        {"variant", DRLG_TILEWORD_VARIANT_MASK},
        {"main index", DRLG_TILEWORD_MAIN_MASK},
        {"bit 26", DRLG_TILEWORD_BIT26},
        {"shadow", DRLG_TILEWORD_SHADOW},
        {"bit 28", DRLG_TILEWORD_BIT28},
        {"bit 29", DRLG_TILEWORD_BIT29},
        {"hidden", DRLG_TILEWORD_HIDDEN},
    };
    // Starting j at i + 1 compares each pair once and no mask with itself: 15 fields make 15 * 14
    // / 2 = 105 pairs.
    for (size_t i = 0; i < std::size(atFields); ++i) {
        for (size_t j = i + 1; j < std::size(atFields); ++j) {
            EXPECT_EQ(atFields[i].dwMask & atFields[j].dwMask, 0u)
                << atFields[i].szName << " and " << atFields[j].szName;
        }
    }
    /* Each shift lands the field's lowest bit, and the field holds its
     * whole range: sub index 0..255, variant 0..3, main index 0..63. */
    EXPECT_EQ(DRLG_TILEWORD_SUB_MASK >> DRLG_TILEWORD_SUB_SHIFT, 0xFFu);
    EXPECT_EQ(DRLG_TILEWORD_VARIANT_MASK >> DRLG_TILEWORD_VARIANT_SHIFT, 0x3u);
    // Comparing the shifted mask catches a wrong shift as well as a wrong width: with a shift one
    // too small, the result would be 0x7E instead of 0x3F.
    EXPECT_EQ(DRLG_TILEWORD_MAIN_MASK >> DRLG_TILEWORD_MAIN_SHIFT, 0x3Fu);
    /* A record's variant field holds variant + 1 for every variant. */
    EXPECT_EQ((4u << DRLG_TILE_FLAG_VARIANT_SHIFT) & ~DRLG_TILE_FLAG_VARIANT_MASK, 0u);
}

}  // namespace
