/* The pattern test and the footprint reads against a plain form written
 * here: every cell looked up from its room through DungeonFindRoomGame and
 * read from that room's map, rectangles cut as the rectangle operation cuts
 * them. Random worlds of small rooms (so that most boxes cross a border),
 * with holes between rooms, adjacency arrays in random order with null
 * entries and links that only one side knows, random cell words and masks,
 * and points on and around every room's edges. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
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
    const ROOM_COORDS_STRUCT& tCoords = hStart->tCoords;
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

uint16_t PlainTestPattern(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY, int32_t ePattern, uint16_t wMask) {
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
 * order, with some links dropped on one side only and some null entries. */
struct RandomWorld {
    quorltest::ScopedPool tPool{"fast path"};
    std::deque<ROOM_STRUCT> tRooms;
    std::deque<DRLG_TILES_STRUCT> tTiles;
    std::deque<std::vector<ROOM_STRUCT*>> tArrays;
    std::vector<ROOM_STRUCT*> vRooms;

    explicit RandomWorld(std::mt19937* ptRandom) {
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

TEST(CollisionFastPath, PatternTestMatchesThePlainFormOnRandomWorlds) {
    std::mt19937 tRandom(20261227);
    int nMismatches = 0;
    int anBlocked[NUM_COLPAT] = {};
    int anClear[NUM_COLPAT] = {};
    for (int nWorld = 0; nWorld < kWorlds; ++nWorld) {
        RandomWorld tWorld(&tRandom);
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
    /* Both answers occur often for every pattern, so the comparison says
     * something. */
    for (int ePattern = 0; ePattern < NUM_COLPAT; ++ePattern) {
        EXPECT_GT(anBlocked[ePattern], 1000) << "pattern " << ePattern;
        EXPECT_GT(anClear[ePattern], 1000) << "pattern " << ePattern;
    }
}

/* The reads share the cell lookups with the test: the single cell, the
 * size and pattern footprints and small boxes, against the same plain form. */
TEST(CollisionFastPath, FootprintReadsMatchThePlainFormOnRandomWorlds) {
    std::mt19937 tRandom(4242);
    int nMismatches = 0;
    auto sCheck = [&nMismatches](const char* szRead, int32_t nX, int32_t nY, uint16_t wGot, uint16_t wExpected) {
        if (wGot != wExpected && ++nMismatches <= 10) {
            ADD_FAILURE() << szRead << " at (" << nX << ", " << nY << "): got 0x" << std::hex << wGot
                          << ", plain form 0x" << wExpected;
        }
    };
    for (int nWorld = 0; nWorld < kWorlds / 2; ++nWorld) {
        RandomWorld tWorld(&tRandom);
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

}  // namespace
