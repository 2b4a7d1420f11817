/* The pattern test and the footprint reads against a plain form written
 * here: every cell looked up from its room through DungeonFindRoomGame and
 * read from that room's map, rectangles cut as the rectangle operation cuts
 * them (against the start room's map), and a test whose 3 x 3 box the
 * asking room's map holds reading that map. Random worlds of small rooms
 * (so that most boxes cross a border), with holes between rooms, adjacency
 * arrays in random order with null entries and links that only one side
 * knows, overlapping rooms and rooms smaller than their maps, random cell
 * words and masks, and points on and around every room's edges; and rooms
 * at both ends of the int range. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "COLLISN/Collision.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "support/TestHost.h"

namespace {

/* ---- The plain form --------------------------------------------------------- */

struct Rect {
    int64_t nLeft;
    int64_t nTop;
    int64_t nRight;
    int64_t nBottom;
};

uint16_t PlainWord(ROOM_STRUCT* hHolder, int64_t nX, int64_t nY) {
    const COLLISION_MAP_STRUCT* ptCol = hHolder->ptCol;
    return ptCol->pwCells[(nY - ptCol->tCoords.nGameY) * ptCol->tCoords.nSizeGameX + (nX - ptCol->tCoords.nGameX)];
}

uint16_t PlainCell(ROOM_STRUCT* hRoom, int64_t nX, int64_t nY, uint16_t wMask) {
    ROOM_STRUCT* hHolder = DungeonFindRoomGame(hRoom, static_cast<int32_t>(nX), static_cast<int32_t>(nY));
    return hHolder ? static_cast<uint16_t>(PlainWord(hHolder, nX, nY) & wMask) : COLLIDE_OUTSIDE;
}

/* The rectangle read: from the room of the top-left cell, the part inside
 * it, then the strip to its right (full height) and the strip below (as
 * wide as the first part), each again from that room; a top-left cell in no
 * room reads as outside ORed with every cell that a room holds. */
uint16_t PlainRect(ROOM_STRUCT* hRoom, Rect tRect, uint16_t wMask) {
    ROOM_STRUCT* hStart = DungeonFindRoomGame(hRoom, static_cast<int32_t>(tRect.nLeft),
                                              static_cast<int32_t>(tRect.nTop));
    uint16_t wResult = 0;
    if (!hStart) {
        wResult = COLLIDE_OUTSIDE;
        for (int64_t nY = tRect.nTop; nY <= tRect.nBottom; ++nY) {
            for (int64_t nX = tRect.nLeft; nX <= tRect.nRight; ++nX) {
                ROOM_STRUCT* hHolder =
                    DungeonFindRoomGame(hRoom, static_cast<int32_t>(nX), static_cast<int32_t>(nY));
                if (hHolder) {
                    wResult = static_cast<uint16_t>(wResult | (PlainWord(hHolder, nX, nY) & wMask));
                }
            }
        }
        return wResult;
    }
    /* The cut follows the start room's map, whose rectangle is the room's
     * as it was when the map was built. */
    const ROOM_COORDS_STRUCT& tCoords = hStart->ptCol->tCoords;
    const int64_t nRightEdge = static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX;
    const int64_t nBottomEdge = static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
    Rect tInside = tRect;
    std::vector<Rect> vRest;
    if (tRect.nRight >= nRightEdge) {
        tInside.nRight = nRightEdge - 1;
        vRest.push_back({nRightEdge, tRect.nTop, tRect.nRight, tRect.nBottom});
    }
    if (tRect.nBottom >= nBottomEdge) {
        tInside.nBottom = nBottomEdge - 1;
        vRest.push_back({tInside.nLeft, nBottomEdge, tInside.nRight, tRect.nBottom});
    }
    for (int64_t nY = tInside.nTop; nY <= tInside.nBottom; ++nY) {
        for (int64_t nX = tInside.nLeft; nX <= tInside.nRight; ++nX) {
            wResult = static_cast<uint16_t>(wResult | (PlainWord(hStart, nX, nY) & wMask));
        }
    }
    for (const Rect& tPiece : vRest) {
        wResult = static_cast<uint16_t>(wResult | PlainRect(hStart, tPiece, wMask));
    }
    return wResult;
}

constexpr int32_t kPlusX[5] = {0, -1, 1, 0, 0};
constexpr int32_t kPlusY[5] = {0, 0, 0, -1, 1};

uint16_t PlainPlus(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, uint16_t wMask) {
    uint16_t wResult = 0;
    for (int ii = 0; ii < 5; ++ii) {
        wResult = static_cast<uint16_t>(wResult | PlainCell(hRoom, static_cast<int64_t>(nX) + kPlusX[ii],
                                                            static_cast<int64_t>(nY) + kPlusY[ii], wMask));
    }
    return wResult;
}

Rect Box3(int32_t nX, int32_t nY) {
    return {static_cast<int64_t>(nX) - 1, static_cast<int64_t>(nY) - 1, static_cast<int64_t>(nX) + 1,
            static_cast<int64_t>(nY) + 1};
}

/* Whether the map of hRoom holds the 3 x 3 box around the cell: then the
 * test reads the box's cells straight from that map. */
bool MapHoldsBox(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom) {
        return false;
    }
    const ROOM_COORDS_STRUCT& tCoords = hRoom->ptCol->tCoords;
    return nX - 1 >= tCoords.nGameX && nX + 1 < static_cast<int64_t>(tCoords.nGameX) + tCoords.nSizeGameX &&
           nY - 1 >= tCoords.nGameY && nY + 1 < static_cast<int64_t>(tCoords.nGameY) + tCoords.nSizeGameY;
}

uint16_t PlainTestPattern(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask) {
    if (ePattern != 0 && MapHoldsBox(hRoom, nX, nY)) {
        uint16_t wWords = 0;
        for (int32_t nDY = -1; nDY <= 1; ++nDY) {
            for (int32_t nDX = -1; nDX <= 1; ++nDX) {
                if (ePattern == 2 || nDX == 0 || nDY == 0) {
                    wWords = static_cast<uint16_t>(wWords | PlainWord(hRoom, nX + nDX, nY + nDY));
                }
            }
        }
        return (wWords & wMask) ? 1 : 0;
    }
    switch (ePattern) {
        case 0:
            return PlainCell(hRoom, nX, nY, wMask);
        case 2:
            if (!hRoom || !DungeonFindRoomGame(hRoom, nX - 1, nY - 1)) {
                return 1;
            }
            return PlainRect(hRoom, Box3(nX, nY), wMask) ? 1 : 0;
        default:
            return (!hRoom || PlainPlus(hRoom, nX, nY, wMask)) ? 1 : 0;
    }
}

/* ---- Random worlds ---------------------------------------------------------- */

/* Rooms on a grid of slots whose columns and rows have random widths (1 to
 * 3 tiles, so rooms of 5 to 15 cells a side), some slots left empty. Each
 * room's array holds itself and the rooms of the slots around it, in random
 * order, with some links dropped on one side only and some null entries.
 * With bOdd, also what a lookup must not be fooled by: rooms that overlap
 * the grid's, listed anywhere in the arrays of some rooms (so which room
 * answers for a cell turns on the order), and rooms whose rectangle shrank
 * after their map was built (so the map reaches past the room). */
struct RandomWorld {
    quorltest::ScopedPool tPool{"fast path"};
    std::deque<ROOM_STRUCT> tRooms;
    std::deque<DRLG_TILES_STRUCT> tTiles;
    std::deque<std::vector<ROOM_STRUCT*>> tArrays;
    std::vector<ROOM_STRUCT*> vRooms;

    explicit RandomWorld(std::mt19937* ptRandom, bool bOdd = false) {
        std::mt19937& tRandom = *ptRandom;
        constexpr int kSlots = 5;
        int32_t anColumnTile[kSlots + 1] = {0};
        int32_t anRowTile[kSlots + 1] = {0};
        std::uniform_int_distribution<int32_t> tSide(1, 3);
        /* Somewhere on the game grid, negative coordinates included. */
        anColumnTile[0] = std::uniform_int_distribution<int32_t>(-6, 6)(tRandom);
        anRowTile[0] = std::uniform_int_distribution<int32_t>(-6, 6)(tRandom);
        for (int ii = 0; ii < kSlots; ++ii) {
            anColumnTile[ii + 1] = anColumnTile[ii] + tSide(tRandom);
            anRowTile[ii + 1] = anRowTile[ii] + tSide(tRandom);
        }
        ROOM_STRUCT* aphSlots[kSlots][kSlots] = {};
        for (int nRow = 0; nRow < kSlots; ++nRow) {
            for (int nColumn = 0; nColumn < kSlots; ++nColumn) {
                if (tRandom() % 6 == 0) {
                    continue; /* a hole */
                }
                ROOM_STRUCT& tRoom = tRooms.emplace_back();
                int32_t nTileX = anColumnTile[nColumn], nTileY = anRowTile[nRow];
                int32_t nTilesX = anColumnTile[nColumn + 1] - nTileX, nTilesY = anRowTile[nRow + 1] - nTileY;
                tRoom.tCoords = {5 * nTileX, 5 * nTileY, 5 * nTilesX, 5 * nTilesY,
                                 nTileX,     nTileY,     nTilesX,     nTilesY};
                tRoom.ptTiles = &tTiles.emplace_back();
                aphSlots[nRow][nColumn] = &tRoom;
                vRooms.push_back(&tRoom);
            }
        }
        for (int nRow = 0; nRow < kSlots; ++nRow) {
            for (int nColumn = 0; nColumn < kSlots; ++nColumn) {
                ROOM_STRUCT* hRoom = aphSlots[nRow][nColumn];
                if (!hRoom) {
                    continue;
                }
                std::vector<ROOM_STRUCT*>& vArray = tArrays.emplace_back();
                for (int nDY = -1; nDY <= 1; ++nDY) {
                    for (int nDX = -1; nDX <= 1; ++nDX) {
                        int nY = nRow + nDY, nX = nColumn + nDX;
                        if (nY < 0 || nX < 0 || nY >= kSlots || nX >= kSlots || !aphSlots[nY][nX]) {
                            continue;
                        }
                        /* The room itself always; a neighbour mostly. */
                        if (aphSlots[nY][nX] == hRoom || tRandom() % 5 != 0) {
                            vArray.push_back(aphSlots[nY][nX]);
                        }
                    }
                }
                if (tRandom() % 3 == 0) {
                    vArray.insert(vArray.begin() + static_cast<std::ptrdiff_t>(tRandom() % (vArray.size() + 1)),
                                  nullptr);
                }
                /* The room first, as room creation puts it, or anywhere. */
                if (tRandom() % 2) {
                    std::shuffle(vArray.begin(), vArray.end(), tRandom);
                } else {
                    std::shuffle(vArray.begin() + 1, vArray.end(), tRandom);
                }
                hRoom->pptAdjRooms = vArray.data();
                hRoom->nAdjRooms = static_cast<uint32_t>(vArray.size());
            }
        }
        if (bOdd) {
            AddOverlappingRooms(tRandom, anColumnTile, anRowTile);
        }
        std::uniform_int_distribution<int> tBit(0, 15);
        for (ROOM_STRUCT* hRoom : vRooms) {
            CollisionAlloc(tPool.Get(), hRoom);
            COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
            int32_t nCells = ptCol->tCoords.nSizeGameX * ptCol->tCoords.nSizeGameY;
            for (int32_t ii = 0; ii < nCells; ++ii) {
                /* Mostly clear, so that a test's answer turns on single cells. */
                if (tRandom() % 8 == 0) {
                    ptCol->pwCells[ii] = static_cast<uint16_t>(1u << tBit(tRandom));
                }
            }
        }
        if (bOdd) {
            ShrinkSomeRooms(tRandom);
        }
    }
    /* One to three rooms of 1 to 3 tiles a side placed anywhere over the
     * grid, each in its own array first and, at a random place, in the
     * arrays of about half the grid's rooms. */
    template <size_t N>
    void AddOverlappingRooms(std::mt19937& tRandom, const int32_t (&anColumnTile)[N],
                             const int32_t (&anRowTile)[N]) {
        std::vector<ROOM_STRUCT*> vGrid = vRooms;
        std::uniform_int_distribution<int32_t> tSide(1, 3);
        for (uint32_t nExtra = 1 + tRandom() % 3; nExtra > 0; --nExtra) {
            ROOM_STRUCT& tRoom = tRooms.emplace_back();
            int32_t nTileX = std::uniform_int_distribution<int32_t>(anColumnTile[0], anColumnTile[N - 1] - 1)(tRandom);
            int32_t nTileY = std::uniform_int_distribution<int32_t>(anRowTile[0], anRowTile[N - 1] - 1)(tRandom);
            int32_t nTilesX = tSide(tRandom), nTilesY = tSide(tRandom);
            tRoom.tCoords = {5 * nTileX, 5 * nTileY, 5 * nTilesX, 5 * nTilesY, nTileX, nTileY, nTilesX, nTilesY};
            tRoom.ptTiles = &tTiles.emplace_back();
            std::vector<ROOM_STRUCT*>& vOwn = tArrays.emplace_back();
            vOwn.push_back(&tRoom);
            for (ROOM_STRUCT* hOther : vGrid) {
                if (tRandom() % 2) {
                    vOwn.push_back(hOther);
                }
            }
            tRoom.pptAdjRooms = vOwn.data();
            tRoom.nAdjRooms = static_cast<uint32_t>(vOwn.size());
            for (std::vector<ROOM_STRUCT*>& vArray : tArrays) {
                if (&vArray == &vOwn || tRandom() % 2) {
                    continue;
                }
                ROOM_STRUCT* hOwner = nullptr;
                for (ROOM_STRUCT* hRoom : vGrid) {
                    if (hRoom->pptAdjRooms == vArray.data()) {
                        hOwner = hRoom;
                    }
                }
                if (!hOwner) {
                    continue;
                }
                vArray.insert(vArray.begin() + static_cast<std::ptrdiff_t>(tRandom() % (vArray.size() + 1)), &tRoom);
                hOwner->pptAdjRooms = vArray.data();
                hOwner->nAdjRooms = static_cast<uint32_t>(vArray.size());
            }
            vRooms.push_back(&tRoom);
        }
    }

    /* Rooms of more than one tile a side that lose their last column or row
     * once their maps are built: every cell of the room is still in its map. */
    void ShrinkSomeRooms(std::mt19937& tRandom) {
        for (ROOM_STRUCT* hRoom : vRooms) {
            if (tRandom() % 5 != 0) {
                continue;
            }
            if (tRandom() % 2 && hRoom->tCoords.nSizeGameX > 5) {
                hRoom->tCoords.nSizeGameX -= 5;
            } else if (hRoom->tCoords.nSizeGameY > 5) {
                hRoom->tCoords.nSizeGameY -= 5;
            }
        }
    }

    ~RandomWorld() {
        for (ROOM_STRUCT* hRoom : vRooms) {
            CollisionFree(tPool.Get(), hRoom);
        }
    }
};

uint16_t RandomMask(std::mt19937& tRandom) {
    static const uint16_t s_awMasks[] = {0,
                                         0xFFFF,
                                         COLLIDE_MASK_PLAYER,
                                         COLLIDE_MASK_MONSTER,
                                         COLLIDE_MASK_FLYING,
                                         COLLIDE_WALK,
                                         COLLIDE_UNIT};
    if (tRandom() % 4 == 0) {
        return static_cast<uint16_t>(tRandom());
    }
    return s_awMasks[tRandom() % (sizeof(s_awMasks) / sizeof(s_awMasks[0]))];
}

/* A point on or near a random room's edge (two cells either side of it),
 * else anywhere in that room or just around it. */
void RandomPoint(std::mt19937& tRandom, const ROOM_STRUCT* hNear, int32_t* pnX, int32_t* pnY) {
    const ROOM_COORDS_STRUCT& tCoords = hNear->tCoords;
    auto sNearEdge = [&tRandom](int32_t nFirst, int32_t nSize) {
        int32_t nEdge = (tRandom() % 2) ? nFirst : nFirst + nSize - 1;
        return nEdge + static_cast<int32_t>(tRandom() % 5) - 2;
    };
    auto sAnywhere = [&tRandom](int32_t nFirst, int32_t nSize) {
        return nFirst - 2 + static_cast<int32_t>(tRandom() % static_cast<uint32_t>(nSize + 4));
    };
    switch (tRandom() % 4) {
        case 0:
            *pnX = sNearEdge(tCoords.nGameX, tCoords.nSizeGameX);
            *pnY = sAnywhere(tCoords.nGameY, tCoords.nSizeGameY);
            break;
        case 1:
            *pnX = sAnywhere(tCoords.nGameX, tCoords.nSizeGameX);
            *pnY = sNearEdge(tCoords.nGameY, tCoords.nSizeGameY);
            break;
        case 2:
            *pnX = sNearEdge(tCoords.nGameX, tCoords.nSizeGameX);
            *pnY = sNearEdge(tCoords.nGameY, tCoords.nSizeGameY);
            break;
        default:
            *pnX = sAnywhere(tCoords.nGameX, tCoords.nSizeGameX);
            *pnY = sAnywhere(tCoords.nGameY, tCoords.nSizeGameY);
            break;
    }
}

constexpr int kWorlds = 60;
constexpr int kQueriesPerWorld = 4000;

/* The pattern test against the plain form at random points of random
 * worlds, every pattern both blocked and clear often enough to say
 * something. */
void CompareTestPatternOnRandomWorlds(uint32_t nSeed, bool bOdd) {
    std::mt19937 tRandom(nSeed);
    int nMismatches = 0;
    int anBlocked[NUM_COLPAT] = {};
    int anClear[NUM_COLPAT] = {};
    for (int nWorld = 0; nWorld < kWorlds; ++nWorld) {
        RandomWorld tWorld(&tRandom, bOdd);
        ASSERT_FALSE(tWorld.vRooms.empty());
        for (int nQuery = 0; nQuery < kQueriesPerWorld; ++nQuery) {
            ROOM_STRUCT* hNear = tWorld.vRooms[tRandom() % tWorld.vRooms.size()];
            /* The searches ask from the start room, which is often not the
             * room of the cell: ask from the room near the point, from any
             * room, or (patterns 1 to 3) from none. */
            int32_t ePattern = static_cast<int32_t>(tRandom() % NUM_COLPAT);
            ROOM_STRUCT* hFrom = hNear;
            uint32_t nFrom = tRandom() % 8;
            if (nFrom == 0) {
                hFrom = tWorld.vRooms[tRandom() % tWorld.vRooms.size()];
            } else if (nFrom == 1 && ePattern != 0) {
                hFrom = nullptr;
            }
            int32_t nX, nY;
            RandomPoint(tRandom, hNear, &nX, &nY);
            uint16_t wMask = RandomMask(tRandom);
            uint16_t wExpected = PlainTestPattern(hFrom, nX, nY, ePattern, wMask);
            uint16_t wGot = CollisionTestPattern(hFrom, nX, nY, ePattern, wMask);
            (wGot ? anBlocked : anClear)[ePattern]++;
            if (wGot != wExpected && ++nMismatches <= 10) {
                ADD_FAILURE() << "world " << nWorld << " pattern " << ePattern << " at (" << nX << ", " << nY
                              << ") mask 0x" << std::hex << wMask << ": got 0x" << wGot << ", plain form 0x"
                              << wExpected;
            }
        }
    }
    EXPECT_EQ(nMismatches, 0);
    for (int ePattern = 0; ePattern < NUM_COLPAT; ++ePattern) {
        EXPECT_GT(anBlocked[ePattern], 1000) << "pattern " << ePattern;
        EXPECT_GT(anClear[ePattern], 1000) << "pattern " << ePattern;
    }
}

TEST(CollisionFastPath, PatternTestMatchesThePlainFormOnRandomWorlds) {
    CompareTestPatternOnRandomWorlds(20261227, false);
}

/* Overlapping rooms make the answer depend on which room of an array comes
 * first; a room whose map reaches past it must still not answer for the
 * cells it no longer holds. */
TEST(CollisionFastPath, PatternTestMatchesThePlainFormWithOverlapsAndShrunkRooms) {
    CompareTestPatternOnRandomWorlds(7130, true);
}

/* The reads share the cell lookups with the test: the single cell, the
 * size and pattern footprints and small boxes, against the same plain form. */
void CompareFootprintReadsOnRandomWorlds(uint32_t nSeed, bool bOdd) {
    std::mt19937 tRandom(nSeed);
    int nMismatches = 0;
    auto sCheck = [&nMismatches](const char* szRead, int32_t nX, int32_t nY, uint16_t wGot, uint16_t wExpected) {
        if (wGot != wExpected && ++nMismatches <= 10) {
            ADD_FAILURE() << szRead << " at (" << nX << ", " << nY << "): got 0x" << std::hex << wGot
                          << ", plain form 0x" << wExpected;
        }
    };
    for (int nWorld = 0; nWorld < kWorlds / 2; ++nWorld) {
        RandomWorld tWorld(&tRandom, bOdd);
        for (int nQuery = 0; nQuery < kQueriesPerWorld; ++nQuery) {
            ROOM_STRUCT* hNear = tWorld.vRooms[tRandom() % tWorld.vRooms.size()];
            ROOM_STRUCT* hFrom =
                (tRandom() % 8 == 0) ? tWorld.vRooms[tRandom() % tWorld.vRooms.size()] : hNear;
            int32_t nX, nY;
            RandomPoint(tRandom, hNear, &nX, &nY);
            uint16_t wMask = RandomMask(tRandom);
            sCheck("cell", nX, nY, CollisionGetMask(hFrom, nX, nY, wMask), PlainCell(hFrom, nX, nY, wMask));
            sCheck("plus", nX, nY, CollisionGetPatternMask(hFrom, nX, nY, 1, wMask), PlainPlus(hFrom, nX, nY, wMask));
            sCheck("size 3", nX, nY, CollisionGetSizeMask(hFrom, nX, nY, 3, wMask),
                   PlainRect(hFrom, Box3(nX, nY), wMask));
            uint32_t nSizeX = 1 + tRandom() % 7, nSizeY = 1 + tRandom() % 7;
            if (nSizeX > 1 || nSizeY > 1) {
                int64_t nLeft = static_cast<int64_t>(nX) - (nSizeX >> 1);
                int64_t nTop = static_cast<int64_t>(nY) - (nSizeY >> 1);
                sCheck("box", nX, nY, CollisionGetBoxMask(hFrom, nX, nY, nSizeX, nSizeY, wMask),
                       PlainRect(hFrom, {nLeft, nTop, nLeft + nSizeX - 1, nTop + nSizeY - 1}, wMask));
            }
        }
    }
    EXPECT_EQ(nMismatches, 0);
}

TEST(CollisionFastPath, FootprintReadsMatchThePlainFormOnRandomWorlds) { CompareFootprintReadsOnRandomWorlds(4242, false); }

TEST(CollisionFastPath, FootprintReadsMatchThePlainFormWithOverlapsAndShrunkRooms) {
    CompareFootprintReadsOnRandomWorlds(9001, true);
}

/* Rooms at both ends of the int range, where a lookup's quick "can this
 * room hold the cell" test, done in 32 bits, says yes for rooms that do
 * not: one whose far edge lies past the largest int (its cells seem to go
 * on from the smallest one) and one of negative size (which seems to hold
 * everything). Both come before the room that does hold the cells, so a
 * lookup that took the quick yes for an answer would find the wrong room,
 * or the one without a map and die. */
TEST(CollisionFastPath, RoomsThatOnlySeemToHoldACellArePassedOver) {
    quorltest::ScopedPool tPool{"int ends"};
    std::deque<ROOM_STRUCT> tRooms;
    std::deque<DRLG_TILES_STRUCT> tTiles;
    auto sRoom = [&](int32_t nGameX, int32_t nSizeX, int32_t nSizeY) {
        ROOM_STRUCT& tRoom = tRooms.emplace_back();
        tRoom.tCoords = {nGameX, 0, nSizeX, nSizeY, nGameX / 5, 0, nSizeX / 5, nSizeY / 5};
        tRoom.ptTiles = &tTiles.emplace_back();
        return &tRoom;
    };
    ROOM_STRUCT* hLow = sRoom(INT32_MIN, 10, 10);           /* the first 10 columns */
    ROOM_STRUCT* hAsker = sRoom(INT32_MIN + 10, 10, 10);    /* the next 10 */
    ROOM_STRUCT* hPastEnd = sRoom(INT32_MAX - 9, 20, 10);   /* the last 10, and 10 that do not exist */
    ROOM_STRUCT* hBeforeEnd = sRoom(INT32_MAX - 19, 10, 10);
    ROOM_STRUCT* hNegative = sRoom(INT32_MIN, -5, -5);      /* no map: it holds nothing */
    std::vector<ROOM_STRUCT*> vAsker = {hAsker, hNegative, hPastEnd, hLow};
    std::vector<ROOM_STRUCT*> vLow = {hLow, hNegative, hPastEnd, hAsker};
    std::vector<ROOM_STRUCT*> vPastEnd = {hPastEnd, hNegative, hLow, hBeforeEnd};
    std::vector<ROOM_STRUCT*> vBeforeEnd = {hBeforeEnd, hPastEnd};
    for (auto [hRoom, pvArray] : {std::pair{hAsker, &vAsker}, std::pair{hLow, &vLow},
                                  std::pair{hPastEnd, &vPastEnd}, std::pair{hBeforeEnd, &vBeforeEnd}}) {
        hRoom->pptAdjRooms = pvArray->data();
        hRoom->nAdjRooms = static_cast<uint32_t>(pvArray->size());
    }
    std::mt19937 tRandom(5);
    for (ROOM_STRUCT* hRoom : {hLow, hAsker, hPastEnd, hBeforeEnd}) {
        CollisionAlloc(tPool.Get(), hRoom);
        COLLISION_MAP_STRUCT* ptCol = hRoom->ptCol;
        for (int32_t ii = 0; ii < ptCol->tCoords.nSizeGameX * ptCol->tCoords.nSizeGameY; ++ii) {
            ptCol->pwCells[ii] = (tRandom() % 4 == 0) ? static_cast<uint16_t>(1u << (tRandom() % 16)) : 0;
        }
    }
    struct Span {
        ROOM_STRUCT* hFrom;
        int32_t nFirstX;
        int32_t nLastX;
    };
    /* From the asking room over its own columns and the low room's (the
     * first column left out: its left neighbour wraps round to the largest
     * int, which the plain form below does not follow), and from the room
     * past the end over its columns and those before it. */
    const Span atSpans[] = {{hAsker, INT32_MIN + 1, INT32_MIN + 21}, {hLow, INT32_MIN + 1, INT32_MIN + 21},
                            {hPastEnd, INT32_MAX - 22, INT32_MAX - 1}};
    int nMismatches = 0;
    int nBlocked = 0;
    for (const Span& tSpan : atSpans) {
        for (int32_t nX = tSpan.nFirstX; nX <= tSpan.nLastX && nX >= tSpan.nFirstX; ++nX) {
            for (int32_t nY = -2; nY <= 11; ++nY) {
                for (int32_t ePattern = 0; ePattern < NUM_COLPAT; ++ePattern) {
                    for (uint16_t wMask : {uint16_t{0xFFFF}, uint16_t{0x00FF}, uint16_t{0x0100}}) {
                        uint16_t wGot = CollisionTestPattern(tSpan.hFrom, nX, nY, ePattern, wMask);
                        uint16_t wExpected = PlainTestPattern(tSpan.hFrom, nX, nY, ePattern, wMask);
                        nBlocked += wGot ? 1 : 0;
                        if (wGot != wExpected && ++nMismatches <= 10) {
                            ADD_FAILURE() << "pattern " << ePattern << " at (" << nX << ", " << nY << ") mask 0x"
                                          << std::hex << wMask << ": got 0x" << wGot << ", plain form 0x"
                                          << wExpected;
                        }
                    }
                }
                uint16_t wCell = CollisionGetMask(tSpan.hFrom, nX, nY, 0xFFFF);
                if (wCell != PlainCell(tSpan.hFrom, nX, nY, 0xFFFF) && ++nMismatches <= 10) {
                    ADD_FAILURE() << "cell (" << nX << ", " << nY << "): got 0x" << std::hex << wCell;
                }
            }
        }
    }
    EXPECT_EQ(nMismatches, 0);
    EXPECT_GT(nBlocked, 0);
    for (ROOM_STRUCT* hRoom : {hLow, hAsker, hPastEnd, hBeforeEnd}) {
        CollisionFree(tPool.Get(), hRoom);
    }
}

}  // namespace
