/*
 * Collision maps against the plainest loop over the same cells: building and
 * stamping a room's map (a 3 x 3 block of 8 x 8-tile rooms, the centre one
 * rebuilt: its own tiles and its neighbours'), and the pattern test over
 * every cell of a room, edge cells included, beside two plain forms over a
 * flat array of the same cells: a loop the compiler widens over many cells
 * at once, and one call per cell as a search makes them.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "DRLG/DrlgStructs.h"
#include "Platform/Garvic.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

constexpr int32_t ROOM_TILES = 8;
constexpr int32_t ROOM_CELLS = 5 * ROOM_TILES;
constexpr int NUM_GRAPHICS = 16;

/* Sixteen graphics with sparse walls, written as a tile file and loaded. */
std::vector<HGARVICTILE> sLoadGraphics() {
    std::string sFile = GARVIC_TILEFILE_MAGIC;
    auto sPut = [&sFile](uint32_t nValue, int nBytes) {
        for (int ii = 0; ii < nBytes; ++ii) {
            sFile.push_back(static_cast<char>((nValue >> (8 * ii)) & 0xFF));
        }
    };
    sPut(GARVIC_TILEFILE_VERSION, 2);
    sPut(GARVIC_TILEFILE_RECORD_SIZE, 2);
    sPut(NUM_GRAPHICS, 4);
    sPut(0, 4);
    for (int nGraphic = 0; nGraphic < NUM_GRAPHICS; ++nGraphic) {
        sPut(1, 1);
        sPut(static_cast<uint32_t>(nGraphic), 1);
        sPut(0, 2);
        sPut(1, 4);
        sPut(0, 4);
        for (int ii = 0; ii < GARVIC_SUBTILE_BYTES; ++ii) {
            sPut((ii + nGraphic) % 7 == 0 ? 0x7 : 0, 1);
        }
        sPut(0, 3);
    }
    std::filesystem::path tFolder = std::filesystem::temp_directory_path() / "quorl-collision-bench";
    std::filesystem::create_directories(tFolder / "BENCH");
    std::ofstream(tFolder / "BENCH" / "bench.kwt", std::ios::binary)
        .write(sFile.data(), static_cast<std::streamsize>(sFile.size()));
    HZARVELARCHIVE hArchive = nullptr;
    ZarvelArchiveOpen(tFolder.string().c_str(), 1000, 0, &hArchive);
    static GARVIC_TILELIB_STRUCT s_tLibrary{};
    GarvicLoadTileFile(&s_tLibrary, "BENCH\\bench.kwt");
    ZarvelArchiveClose(hArchive);
    std::filesystem::remove_all(tFolder);

    std::vector<HGARVICTILE> vGraphics;
    for (int nGraphic = 0; nGraphic < NUM_GRAPHICS; ++nGraphic) {
        HGARVICTILE ahFound[GARVIC_MAX_CANDIDATES] = {};
        GarvicFindTiles(&s_tLibrary, 1, nGraphic, 0, ahFound, GARVIC_MAX_CANDIDATES);
        vGraphics.push_back(ahFound[0]);
    }
    return vGraphics;
}

/* A 3 x 3 block of rooms, each with a floor on every tile, a wall on every
 * third tile (some with whole-tile flags) and the extra column and row of
 * border tiles that a generator room owns. */
struct BenchWorld {
    HMEMPOOL hPool = TovikPoolCreate("collision bench");
    std::vector<HGARVICTILE> vGraphics = sLoadGraphics();
    std::array<ROOM_STRUCT, 9> atRooms{};
    std::array<DRLG_TILES_STRUCT, 9> atTiles{};
    std::array<std::vector<DRLG_TILE_STRUCT>, 9> avFloors;
    std::array<std::vector<DRLG_TILE_STRUCT>, 9> avWalls;
    std::array<std::array<ROOM_STRUCT*, 9>, 9> aaptAdjacent{};

    BenchWorld() {
        for (int nRoom = 0; nRoom < 9; ++nRoom) {
            int32_t nTileX = ROOM_TILES * (nRoom % 3), nTileY = ROOM_TILES * (nRoom / 3);
            ROOM_STRUCT& tRoom = atRooms[nRoom];
            tRoom.tCoords = {5 * nTileX, 5 * nTileY, ROOM_CELLS, ROOM_CELLS,
                             nTileX,     nTileY,     ROOM_TILES, ROOM_TILES};
            for (int32_t nY = 0; nY <= ROOM_TILES; ++nY) {
                for (int32_t nX = 0; nX <= ROOM_TILES; ++nX) {
                    DRLG_TILE_STRUCT tTile{};
                    tTile.nTileX = nX;
                    tTile.nTileY = nY;
                    tTile.hTile = vGraphics[(nX * 3 + nY) % NUM_GRAPHICS];
                    avFloors[nRoom].push_back(tTile);
                    if ((nX + nY) % 3 == 0) {
                        tTile.dwFlags =
                            (nX % 2) ? DRLG_TILE_FLAG_COLLIDE_WALK | DRLG_TILE_FLAG_COLLIDE_MISSILE : 0;
                        avWalls[nRoom].push_back(tTile);
                    }
                }
            }
            atTiles[nRoom].ptFloors = avFloors[nRoom].data();
            atTiles[nRoom].nFloors = static_cast<int32_t>(avFloors[nRoom].size());
            atTiles[nRoom].ptWalls = avWalls[nRoom].data();
            atTiles[nRoom].nWalls = static_cast<int32_t>(avWalls[nRoom].size());
            tRoom.ptTiles = &atTiles[nRoom];
            /* Every room of the block is near every other one (the corner
             * rooms are not, but one array for all keeps this simple). */
            for (int nOther = 0; nOther < 9; ++nOther) {
                aaptAdjacent[nRoom][nOther] = &atRooms[(nRoom + nOther) % 9];
            }
            tRoom.pptAdjRooms = aaptAdjacent[nRoom].data();
            tRoom.nAdjRooms = 9;
        }
        for (ROOM_STRUCT& tRoom : atRooms) {
            CollisionAlloc(hPool, &tRoom);
        }
    }
    ~BenchWorld() {
        for (ROOM_STRUCT& tRoom : atRooms) {
            CollisionFree(hPool, &tRoom);
        }
        TovikPoolDestroy(hPool);
    }
    ROOM_STRUCT* Centre() { return &atRooms[4]; }
};

BenchWorld& sWorld() {
    static BenchWorld s_tWorld;
    return s_tWorld;
}

void BM_CollisionAllocStamp(benchmark::State& tState) {
    BenchWorld& tWorld = sWorld();
    for (auto _ : tState) {
        CollisionFree(tWorld.hPool, tWorld.Centre());
        CollisionAlloc(tWorld.hPool, tWorld.Centre());
        benchmark::DoNotOptimize(tWorld.Centre()->ptCol->pwCells[0]);
    }
    tState.SetItemsProcessed(tState.iterations() * ROOM_CELLS * ROOM_CELLS);
}
BENCHMARK(BM_CollisionAllocStamp);

/* The same tiles ORed into a flat array that is already there. */
void BM_PlainStampLoop(benchmark::State& tState) {
    BenchWorld& tWorld = sWorld();
    std::vector<uint16_t> vCells(ROOM_CELLS * ROOM_CELLS);
    const ROOM_COORDS_STRUCT& tTarget = tWorld.Centre()->tCoords;
    for (auto _ : tState) {
        std::memset(vCells.data(), 0, vCells.size() * sizeof(uint16_t));
        for (ROOM_STRUCT& tOwner : tWorld.atRooms) {
            for (const std::vector<DRLG_TILE_STRUCT>* pvList :
                 {&tWorld.avFloors[&tOwner - tWorld.atRooms.data()],
                  &tWorld.avWalls[&tOwner - tWorld.atRooms.data()]}) {
                for (const DRLG_TILE_STRUCT& tTile : *pvList) {
                    int32_t nX0 = 5 * (tTile.nTileX + tOwner.tCoords.nTileX) - tTarget.nGameX;
                    int32_t nY0 = 5 * (tTile.nTileY + tOwner.tCoords.nTileY) - tTarget.nGameY;
                    if (nX0 < 0 || nY0 < 0 || nX0 >= ROOM_CELLS || nY0 >= ROOM_CELLS) {
                        continue;
                    }
                    const uint8_t* pbBytes = GarvicTileGetSubtileFlags(tTile.hTile);
                    uint16_t wWord = (tTile.dwFlags & 0x40 ? 0x1 : 0) | (tTile.dwFlags & 0x80 ? 0x4 : 0) |
                                     (tTile.dwFlags & 0x2 ? 0x10 : 0);
                    for (int32_t nRow = 0; nRow < 5; ++nRow) {
                        for (int32_t nColumn = 0; nColumn < 5; ++nColumn) {
                            vCells[(nY0 + nRow) * ROOM_CELLS + nX0 + nColumn] |=
                                static_cast<uint16_t>(pbBytes[5 * (4 - nRow) + nColumn] | wWord);
                        }
                    }
                }
            }
        }
        benchmark::DoNotOptimize(vCells.data());
    }
    tState.SetItemsProcessed(tState.iterations() * ROOM_CELLS * ROOM_CELLS);
}
BENCHMARK(BM_PlainStampLoop);

/* The pattern test at every cell of the centre room, from the centre room
 * (pattern, then 1 for the inner cells only): edge cells take the per-cell
 * lookups into the neighbours, inner cells read the map straight. */
void BM_CollisionTestPattern(benchmark::State& tState) {
    BenchWorld& tWorld = sWorld();
    ROOM_STRUCT* hRoom = tWorld.Centre();
    const int32_t ePattern = static_cast<int32_t>(tState.range(0));
    const int32_t nInset = static_cast<int32_t>(tState.range(1));
    const int32_t nLeft = hRoom->tCoords.nGameX + nInset,
                  nRight = hRoom->tCoords.nGameX + ROOM_CELLS - nInset;
    const int32_t nTop = hRoom->tCoords.nGameY + nInset,
                  nBottom = hRoom->tCoords.nGameY + ROOM_CELLS - nInset;
    for (auto _ : tState) {
        uint32_t nBlocked = 0;
        for (int32_t nY = nTop; nY < nBottom; ++nY) {
            for (int32_t nX = nLeft; nX < nRight; ++nX) {
                nBlocked += CollisionTestPattern(hRoom, nX, nY, ePattern, COLLIDE_MASK_PLAYER) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(nBlocked);
    }
    tState.SetItemsProcessed(tState.iterations() * (nRight - nLeft) * (nBottom - nTop));
}
BENCHMARK(BM_CollisionTestPattern)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1});

/* The flat array of the whole block, as the plain loops read it. */
std::vector<uint16_t> sFlatBlock(BenchWorld& tWorld) {
    constexpr int32_t nSide = 3 * ROOM_CELLS;
    std::vector<uint16_t> vBlock(nSide * nSide);
    for (ROOM_STRUCT& tRoom : tWorld.atRooms) {
        for (int32_t nY = 0; nY < ROOM_CELLS; ++nY) {
            for (int32_t nX = 0; nX < ROOM_CELLS; ++nX) {
                vBlock[(tRoom.tCoords.nGameY + nY) * nSide + tRoom.tCoords.nGameX + nX] =
                    tRoom.ptCol->pwCells[tRoom.ptCol->pnRowOffsets[nY] + nX];
            }
        }
    }
    return vBlock;
}

/* The same cells read from one flat array of the whole block. */
void BM_PlainPatternLoop(benchmark::State& tState) {
    BenchWorld& tWorld = sWorld();
    constexpr int32_t nSide = 3 * ROOM_CELLS;
    std::vector<uint16_t> vBlock = sFlatBlock(tWorld);
    const bool bBox = tState.range(0) == 2;
    for (auto _ : tState) {
        uint32_t nBlocked = 0;
        for (int32_t nY = ROOM_CELLS; nY < 2 * ROOM_CELLS; ++nY) {
            for (int32_t nX = ROOM_CELLS; nX < 2 * ROOM_CELLS; ++nX) {
                const uint16_t* pw = &vBlock[nY * nSide + nX];
                uint16_t wWords = pw[0] | pw[-1] | pw[1] | pw[-nSide] | pw[nSide];
                if (bBox) {
                    wWords |= pw[-nSide - 1] | pw[-nSide + 1] | pw[nSide - 1] | pw[nSide + 1];
                }
                nBlocked += (wWords & COLLIDE_MASK_PLAYER) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(nBlocked);
    }
    tState.SetItemsProcessed(tState.iterations() * ROOM_CELLS * ROOM_CELLS);
}
BENCHMARK(BM_PlainPatternLoop)->Arg(1)->Arg(2);

/* The plain loop's reads, one call per cell as a path search makes them:
 * the least any per-cell test can cost, since a loop that the compiler can
 * widen over many cells at once (the plain loop above) is not what a search
 * can use. */
__attribute__((noinline)) uint16_t sPlainTestCell(const uint16_t* pwBlock, int32_t nSide, int32_t nX,
                                                  int32_t nY, int32_t ePattern, uint16_t wMask) {
    const uint16_t* pw = pwBlock + nY * nSide + nX;
    uint16_t wWords = pw[0] | pw[-1] | pw[1] | pw[-nSide] | pw[nSide];
    if (ePattern == 2) {
        wWords |= pw[-nSide - 1] | pw[-nSide + 1] | pw[nSide - 1] | pw[nSide + 1];
    }
    return (wWords & wMask) ? 1 : 0;
}

void BM_PlainPatternCall(benchmark::State& tState) {
    BenchWorld& tWorld = sWorld();
    constexpr int32_t nSide = 3 * ROOM_CELLS;
    std::vector<uint16_t> vBlock = sFlatBlock(tWorld);
    const int32_t ePattern = static_cast<int32_t>(tState.range(0));
    for (auto _ : tState) {
        uint32_t nBlocked = 0;
        for (int32_t nY = ROOM_CELLS; nY < 2 * ROOM_CELLS; ++nY) {
            for (int32_t nX = ROOM_CELLS; nX < 2 * ROOM_CELLS; ++nX) {
                nBlocked += sPlainTestCell(vBlock.data(), nSide, nX, nY, ePattern, COLLIDE_MASK_PLAYER);
            }
        }
        benchmark::DoNotOptimize(nBlocked);
    }
    tState.SetItemsProcessed(tState.iterations() * ROOM_CELLS * ROOM_CELLS);
}
BENCHMARK(BM_PlainPatternCall)->Arg(1)->Arg(2);

}  // namespace
