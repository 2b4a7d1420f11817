/*
 * Places the jungle pieces above the town and gives the entries of their coarse grid preset ids.
 * DrlgOutPlaceJungle attaches the pieces to one another and builds a GRID around them; then
 * sLayPieces walks a path through the pieces, sPathConnections turns the walk into direction bits,
 * and sSideConnections hangs side entries on the paths. When that last step returns false, the
 * three run again from the start. DrlgJungleIdOf then turns bits into ids, which are cut out per
 * piece and handed to the levels. The random draws come from one shared seed, so their order
 * decides the result.
 */
#include "DRLG/DrlgLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "DATATBLS/LvlTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgAlloc.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DRLG\\JunglePlace";

constexpr int32_t PRESET = JUNGLE_PRESET_TILES;

/* Connection bits by direction 0 up, 1 down, 2 right, 3 left. */
constexpr int32_t sgnPathBit[4] = {0x8, 0x4, 0x2, 0x1};
// The path bits shifted left by four, so one integer holds both kinds: 0x43 is a path going left
// and right with a side link down.
constexpr int32_t sgnSideBit[4] = {0x80, 0x40, 0x20, 0x10};
// Used to write a link into the entry at its other end: up 0 pairs with down 1, right 2 with left
// 3.
constexpr int32_t sgnOpposite[4] = {1, 0, 3, 2};
constexpr int32_t sgnStepX[4] = {0, 0, 1, -1};
constexpr int32_t sgnStepY[4] = {-1, 1, 0, 0};

/* Path-with-side ids by path bits 1 .. 15 and the side bit (left, right,
 * down, up). */
constexpr int32_t sgnPathSideIds[15][4] = {
    {0, 545, 546, 547},   {548, 0, 549, 550}, {0, 0, 551, 552}, {553, 554, 0, 555}, {0, 556, 0, 557},
    {558, 0, 0, 559},     {0, 0, 0, 560},     {561, 562, 563, 0}, {0, 564, 565, 0}, {566, 0, 567, 0},
    {0, 0, 568, 0},       {569, 570, 0, 0},   {0, 571, 0, 0},   {572, 0, 0, 0},     {0, 0, 0, 0},
};

/* Side-only ids by the side bits divided by 16. */
constexpr int32_t sgnSideIds[16] = {0, 575, 576, 577, 578, 579, 580, 0, 581, 582, 583, 0, 584, 0, 0, 0};

/* Attachment entries a piece marks for a branch, by the branch's side. */
constexpr int32_t sgnAttachEntry[5][2] = {{0, 0}, {0, 3}, {1, 3}, {0, 1}, {1, 1}};

// One jungle area while it is being placed. tRect is in tiles, while nCol and nRow give the same
// corner in grid entries. nSide is the side of the parent it was attached on and, for pieces after
// the first, also the column where the first walk starts.
struct PIECE {
    DRLG_COORD_STRUCT tRect;
    int32_t nSide;
    // Counts the attached pieces even past JUNGLE_MAX_ATTACH, where nBranches has no room, so a
    // loop over nBranches has to check both limits.
    int32_t nBranch;
    int32_t nParent;
    int32_t nBranches[JUNGLE_MAX_ATTACH];
    int32_t nCol;
    int32_t nRow;
    // Pool memory holding one preset id per entry, row by row; ownership passes to the level at
    // the end of DrlgOutPlaceJungle.
    int32_t* pnIds;
    int32_t nSides;
};

/* The coarse grid's four arrays. */
struct GRID {
    int32_t nWidth, nHeight;
    // Piece index plus one; 0 means that no piece covers the entry, as in the frame around the
    // pieces.
    int32_t* pnPiece;
    // Step number of the walk, starting at 100 * (i + 1) for piece i; 0 off the path.
    int32_t* pnPath;
    // 1 for an attachment to another piece, 2 for a side entry still to be linked, 0 otherwise.
    int32_t* pnMark;
    // Path and side bits while connecting; the same array holds the preset ids afterwards.
    int32_t* pnConn;

    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < nWidth && y < nHeight; }
    int32_t At(int32_t x, int32_t y) const { return y * nWidth + x; }
};

/* Piece n's rectangle against its parent on a side 0 .. 4. */
DRLG_COORD_STRUCT sAttach(const DRLG_COORD_STRUCT& tParent, int32_t nWidth, int32_t nHeight, int32_t nSide) {
    // Side 0 sets the new piece on top of the parent. For pieces 6 entries high, sides 1 and 2
    // raise it by 2 entries and sides 3 and 4 by 4. The right-hand sides add the new piece's
    // width, so parent and child must be equally wide; the town is a parent for side 0 alone,
    // which needs just its corner.
    DRLG_COORD_STRUCT t = {tParent.nTileX, tParent.nTileY - nHeight, nWidth, nHeight};
    switch (nSide) {
        case 1:
            t.nTileX = tParent.nTileX - nWidth;
            t.nTileY = tParent.nTileY - nHeight / 3;
            break;
        case 2:
            t.nTileX = tParent.nTileX + nWidth;
            t.nTileY = tParent.nTileY - nHeight / 3;
            break;
        case 3:
            t.nTileX = tParent.nTileX - nWidth;
            t.nTileY = tParent.nTileY - 2 * nHeight / 3;
            break;
        case 4:
            t.nTileX = tParent.nTileX + nWidth;
            t.nTileY = tParent.nTileY - 2 * nHeight / 3;
            break;
        default:
            break;
    }
    return t;
}

void sZeroGrid(GRID& g) {
    const size_t nBytes = sizeof(int32_t) * static_cast<size_t>(g.nWidth * g.nHeight);
    std::memset(g.pnPiece, 0, nBytes);
    std::memset(g.pnPath, 0, nBytes);
    std::memset(g.pnMark, 0, nBytes);
    std::memset(g.pnConn, 0, nBytes);
}

/* Fills piece i, marks its attachments and walks its path once; returns
 * the side count. */
int32_t sFillAndWalk(GRID& g, PIECE* ptPieces, int32_t i, int32_t& nFlip, int32_t nC, int32_t nR,
                     SEED_STRUCT* ptSeed) {
    PIECE& t = ptPieces[i];
    for (int32_t y = t.nRow; y < t.nRow + nR; ++y) {
        for (int32_t x = t.nCol; x < t.nCol + nC; ++x) {
            const int32_t n = g.At(x, y);
            g.pnPiece[n] = i + 1;
            g.pnPath[n] = 0;
            g.pnMark[n] = 0;
            g.pnConn[n] = 0;
        }
    }
    // nFlip picks column 0 or 1 of the piece. It is a reference, so a refill starts in the column
    // where the last walk ended.
    int32_t c = t.nCol + nFlip;
    const int32_t yb = t.nRow + nR - 1;
    int32_t nCount = 0;
    if (i != 0) {
        // The bottom path entry is the way in from the parent, and the entry beside it becomes the
        // first side entry, hence nCount starts at 1.
        g.pnMark[g.At(c, yb)] = 1;
        g.pnMark[g.At(nFlip ? c - 1 : c + 1, yb)] = 2;
        nCount = 1;
    }
    for (int32_t b = 0; b < t.nBranch && b < JUNGLE_MAX_ATTACH; ++b) {
        const int32_t nSide = ptPieces[t.nBranches[b]].nSide;
        g.pnMark[g.At(t.nCol + sgnAttachEntry[nSide][0], t.nRow + sgnAttachEntry[nSide][1])] = 1;
    }
    // Ids of two pieces cannot be consecutive while a walk visits fewer than 100 entries;
    // sPathConnections relies on that when it joins ids that differ by 1.
    int32_t nId = 100 * (i + 1);
    int32_t s = 0;
    for (int32_t y = yb; y >= t.nRow;) {
        g.pnPath[g.At(c, y)] = nId++;
        // A turn happens with a chance of 1 in 3 and stays in the same row, so the entry in the
        // other column becomes the next step. Requiring s != 0 rules out a turn in the bottom row
        // and a second turn in one row.
        if (s != 0 && y != t.nRow && RandomNumber(ptSeed, 3) == 0) {
            nFlip ^= 1;
            c = t.nCol + nFlip;
            s = 0;
            continue;
        }
        ++s;
        // From the second entry of a straight run the other column is off the path in this row, so
        // it can hold a side entry. Grid row 1 gets none here.
        if (s >= 2 && y > 1) {
            const int32_t n = g.At(t.nCol + (nFlip ^ 1), y);
            if (g.pnMark[n] == 0) {
                g.pnMark[n] = 2;
                ++nCount;
            }
        }
        --y;
    }
    return nCount;
}

/* Step 3 for every piece: fill, walk, refill while too few side marks,
 * thin to three. */
void sLayPieces(GRID& g, PIECE* ptPieces, int32_t nC, int32_t nR, SEED_STRUCT* ptSeed) {
    // Needed on a restart as well, because the connection steps only add bits to pnConn.
    sZeroGrid(g);
    for (int32_t i = 0; i < JUNGLE_PIECES; ++i) {
        PIECE& t = ptPieces[i];
        // With pieces of 2 x 6 entries, a piece on side 1 first starts in its right column, and
        // its bottom row lies beside row 3 of the parent, which is the entry {0, 3} that
        // sgnAttachEntry marks there.
        int32_t nFlip = i == 0 ? static_cast<int32_t>(RandomNext(ptSeed) & 1u) : (t.nSide & 1);
        int32_t nCount = 0;
        do {
            nCount = sFillAndWalk(g, ptPieces, i, nFlip, nC, nR, ptSeed);
        } while (nCount < 2);
        while (nCount > 3) {
            int32_t k = static_cast<int32_t>(RandomNumber(ptSeed, nCount));
            for (int32_t y = t.nRow; y < t.nRow + nR && k >= 0; ++y) {
                for (int32_t x = t.nCol; x < t.nCol + nC; ++x) {
                    const int32_t n = g.At(x, y);
                    // k counts down over the side marks, so the k-th one is cleared; k is then -1,
                    // which also ends the loop over the rows.
                    if (g.pnMark[n] == 2 && k-- == 0) {
                        g.pnMark[n] = 0;
                        break;
                    }
                }
            }
            --nCount;
        }
    }
}

void sPathConnections(GRID& g) {
    for (int32_t y = 0; y < g.nHeight; ++y) {
        for (int32_t x = 0; x < g.nWidth; ++x) {
            const int32_t n = g.At(x, y);
            if (g.pnMark[n] == 1) {
                int32_t nBest = -1;
                int32_t nBestId = 0;
                for (int32_t d = 0; d < 4; ++d) {
                    const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                    if (!g.Inside(nx, ny)) {
                        continue;
                    }
                    const int32_t m = g.At(nx, ny);
                    // The lowest id wins, so an attachment joins the path at the neighbour that
                    // was walked first.
                    if (g.pnPiece[m] == g.pnPiece[n] && g.pnPath[m] != 0 && (nBest < 0 || g.pnPath[m] < nBestId)) {
                        nBest = d;
                        nBestId = g.pnPath[m];
                    }
                }
                if (nBest >= 0) {
                    g.pnConn[n] |= sgnPathBit[nBest];
                    g.pnConn[g.At(x + sgnStepX[nBest], y + sgnStepY[nBest])] |= sgnPathBit[sgnOpposite[nBest]];
                }
                for (int32_t d = 0; d < 4; ++d) {
                    const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                    if (!g.Inside(nx, ny)) {
                        continue;
                    }
                    const int32_t m = g.At(nx, ny);
                    // Sets the bit on this end alone; the facing attachment passes the same test
                    // when its own turn comes.
                    if (g.pnMark[m] == 1 && g.pnPiece[m] != 0 && g.pnPiece[m] != g.pnPiece[n]) {
                        g.pnConn[n] |= sgnPathBit[d];
                    }
                }
            }
            if (g.pnPath[n] != 0) {
                for (int32_t d = 0; d < 4; ++d) {
                    const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                    if (!g.Inside(nx, ny)) {
                        continue;
                    }
                    const int32_t m = g.At(nx, ny);
                    const int32_t nDiff = g.pnPath[m] - g.pnPath[n];
                    if (g.pnPath[m] != 0 && (nDiff == 1 || nDiff == -1)) {
                        g.pnConn[n] |= sgnPathBit[d];
                    }
                }
            }
        }
    }
}

// True for path bits without a side bit, as side bits start at 16. The value 15 is left out
// because its row in sgnPathSideIds has no id for a side link.
bool sPlainPath(int32_t nConn) { return nConn >= 1 && nConn <= 14; }

/* Step 5; false when a side entry could attach nowhere (start again). */
bool sSideConnections(GRID& g, SEED_STRUCT* ptSeed) {
    for (int32_t y = 0; y < g.nHeight; ++y) {
        for (int32_t x = 0; x < g.nWidth; ++x) {
            // Drawn before the mark is tested, so entries without a side mark use up a number too;
            // moving it below the test would change the maps that follow from a seed.
            const int32_t r = static_cast<int32_t>(RandomNext(ptSeed) & 3u);
            const int32_t n = g.At(x, y);
            if (g.pnMark[n] != 2) {
                continue;
            }
            const bool bHadConnections = g.pnConn[n] != 0;
            for (int32_t t = 0; t < 4; ++t) {
                const int32_t d = (r + t) % 4;
                const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                if (!g.Inside(nx, ny)) {
                    continue;
                }
                const int32_t m = g.At(nx, ny);
                if (g.pnPiece[m] == g.pnPiece[n] && sPlainPath(g.pnConn[m])) {
                    g.pnConn[n] |= sgnSideBit[d];
                    break;
                }
            }
            // Passes when an entry handled earlier has already linked itself to this one, even if
            // no path neighbour was found.
            if (g.pnConn[n] == 0) {
                return false;
            }
            if (!bHadConnections) {
                bool bFound = false;
                for (int32_t t = 0; t < 4 && !bFound; ++t) {
                    const int32_t d = (r + t) % 4;
                    const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                    if (!g.Inside(nx, ny)) {
                        continue;
                    }
                    const int32_t m = g.At(nx, ny);
                    if (g.pnPiece[m] != 0 && g.pnPiece[m] != g.pnPiece[n] && g.pnMark[m] == 2) {
                        g.pnConn[n] |= sgnSideBit[d];
                        bFound = true;
                    }
                }
                // Both numbers are drawn whether or not they are used, which keeps the sequence
                // independent of bFound.
                const uint32_t dwBit = RandomNext(ptSeed) & 1u;
                const int32_t r2 = static_cast<int32_t>(RandomNext(ptSeed) & 3u);
                if (dwBit == 1 && !bFound) {
                    for (int32_t t = 0; t < 4; ++t) {
                        const int32_t d = (r2 + t) % 4;
                        const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                        if (!g.Inside(nx, ny)) {
                            continue;
                        }
                        if (sPlainPath(g.pnConn[g.At(nx, ny)]) && !(g.pnConn[n] & sgnSideBit[d])) {
                            g.pnConn[n] |= sgnSideBit[d];
                            break;
                        }
                    }
                }
            }
            for (int32_t d = 0; d < 4; ++d) {
                const int32_t nx = x + sgnStepX[d], ny = y + sgnStepY[d];
                if ((g.pnConn[n] & sgnSideBit[d]) && g.Inside(nx, ny)) {
                    // The mirrored bit lifts a path entry to 16 or more, so sPlainPath refuses it
                    // from then on and it does not get a second side link by that test.
                    g.pnConn[g.At(nx, ny)] |= sgnSideBit[sgnOpposite[d]];
                }
            }
            g.pnMark[n] = 0;
        }
    }
    return true;
}

}  // namespace

extern "C" {

// 0x3 gives 529 + 3 = 532, 0x30 gives sgnSideIds[3] = 577, and 0x43 gives row 2, column 2 of
// sgnPathSideIds = 551. Combinations without an id give 0, about which the caller warns.
int32_t DrlgJungleIdOf(int32_t nConnections) {
    const int32_t nLow = nConnections & 15;
    const int32_t nSide = (nConnections >> 4) & 15;
    if (nLow == 0 && nSide == 0) {
        return 0;
    }
    if (nSide == 0) {
        return 529 + nLow;
    }
    if (nLow == 0) {
        return sgnSideIds[nSide];
    }
    /* one side bit: left, right, down, up */
    switch (nSide) {
        case 1:
            return sgnPathSideIds[nLow - 1][0];
        case 2:
            return sgnPathSideIds[nLow - 1][1];
        case 4:
            return sgnPathSideIds[nLow - 1][2];
        case 8:
            return sgnPathSideIds[nLow - 1][3];
        default:
            return 0; /* two side bits on a path entry: not in the tables */
    }
}

DRLG_LEVEL_STRUCT* DrlgOutPlaceJungle(DRLG_LEVEL_STRUCT* ptTown) {
    TOVIK_ASSERT(ptTown);
    DRLG_STRUCT* ptDrlg = ptTown->ptDrlg;
    SEED_STRUCT* ptSeed = &ptDrlg->tSeed;
    HMEMPOOL hMemPool = ptDrlg->hMemPool;
    const LEVEL_DEF_STRUCT* ptDef = DataTablesGetLevelDef(JUNGLE_FIRST_LEVEL);
    TOVIK_ASSERT(ptDef);
    const int32_t nWidth = ptDef->nSizeX;
    const int32_t nHeight = ptDef->nSizeY;
    const int32_t nC = nWidth / PRESET;
    const int32_t nR = nHeight / PRESET;
    // sgnAttachEntry reaches column 1 and row 3 of a piece, and the walk switches between two
    // columns.
    if (nC < 2 || nR < 4) {
        TOVIK_FATAL_ERROR("jungle pieces need at least 2 x 4 entries");
    }

    PIECE tPieces[JUNGLE_PIECES];
    std::memset(tPieces, 0, sizeof(tPieces));
    tPieces[0].tRect = sAttach(ptTown->tCoords, nWidth, nHeight, 0);
    tPieces[0].nParent = -1;
    int32_t nMinX = tPieces[0].tRect.nTileX;
    int32_t nMinY = tPieces[0].tRect.nTileY;
    int32_t nMaxX = nMinX + nWidth;
    // A piece lies higher than its parent on each of the five sides, so the bottom of piece 0, the
    // town's top edge, stays the lowest.
    const int32_t nMaxY = ptTown->tCoords.nTileY;
    for (int32_t n = 1; n < JUNGLE_PIECES; ++n) {
        PIECE& t = tPieces[n];
        int32_t nBaseOn = 0;
        for (;;) {
            // Parent and side are drawn anew together until the place passes DrlgRectsFar against
            // the earlier pieces.
            nBaseOn = static_cast<int32_t>(RandomNumber(ptSeed, n));
            t.nSide = static_cast<int32_t>(RandomNumber(ptSeed, 5));
            t.tRect = sAttach(tPieces[nBaseOn].tRect, nWidth, nHeight, t.nSide);
            bool bFar = true;
            for (int32_t k = 0; k < n; ++k) {
                bFar = bFar && DrlgRectsFar(&t.tRect, &tPieces[k].tRect, 0);
            }
            if (bFar) {
                break;
            }
        }
        t.nParent = nBaseOn;
        PIECE& tBase = tPieces[nBaseOn];
        if (tBase.nBranch < JUNGLE_MAX_ATTACH) {
            tBase.nBranches[tBase.nBranch] = n;
        }
        ++tBase.nBranch;
        TOVIK_WARN_TEXT(tBase.nBranch <= JUNGLE_MAX_ATTACH, "ptJungle[nBaseOn].nBranch <= JUNGLE_MAX_ATTACH");
        nMinX = std::min(nMinX, t.tRect.nTileX);
        nMinY = std::min(nMinY, t.tRect.nTileY);
        nMaxX = std::max(nMaxX, t.tRect.nTileX + nWidth);
    }

    TOVIK_WARN_TEXT((nMaxX - nMinX) % PRESET == 0, "(nMaxX - nMinX) % nPreset == 0");
    TOVIK_WARN_TEXT((nMaxY - nMinY) % PRESET == 0, "(nMaxY - nMinY) % nPreset == 0");
    GRID g = {};
    // The extra 2 is an empty frame one entry wide, which is why nCol and nRow start at 1.
    g.nWidth = (nMaxX - nMinX) / PRESET + 2;
    g.nHeight = (nMaxY - nMinY) / PRESET + 2;
    for (PIECE& t : tPieces) {
        t.nCol = (t.tRect.nTileX - nMinX) / PRESET + 1;
        t.nRow = (t.tRect.nTileY - nMinY) / PRESET + 1;
        /* a box not made of whole entries (warned above) still holds every
         * piece and the empty frame */
        g.nWidth = std::max(g.nWidth, t.nCol + nC + 1);
        g.nHeight = std::max(g.nHeight, t.nRow + nR + 1);
    }
    const size_t nBytes = sizeof(int32_t) * static_cast<size_t>(g.nWidth * g.nHeight);
    g.pnPiece = static_cast<int32_t*>(DrlgAllocZeroed(hMemPool, nBytes, sgszSourceFile, __LINE__));
    g.pnPath = static_cast<int32_t*>(DrlgAllocZeroed(hMemPool, nBytes, sgszSourceFile, __LINE__));
    g.pnMark = static_cast<int32_t*>(DrlgAllocZeroed(hMemPool, nBytes, sgszSourceFile, __LINE__));
    g.pnConn = static_cast<int32_t*>(DrlgAllocZeroed(hMemPool, nBytes, sgszSourceFile, __LINE__));

    for (PIECE& t : tPieces) {
        /* once: a restart refills it, and it lives until the level is freed */
        t.pnIds = static_cast<int32_t*>(
            DrlgAllocZeroed(hMemPool, sizeof(int32_t) * static_cast<size_t>(nC * nR), sgszSourceFile, __LINE__));
    }

    do {
        sLayPieces(g, tPieces, nC, nR, ptSeed);
        sPathConnections(g);
    } while (!sSideConnections(g, ptSeed));

    for (int32_t n = 0; n < g.nWidth * g.nHeight; ++n) {
        const int32_t nConn = g.pnConn[n];
        if (nConn != 0) {
            g.pnConn[n] = DrlgJungleIdOf(nConn);
            TOVIK_WARN_TEXT(g.pnConn[n] != 0, "nPDef != PRESET_DEF_NONE");
        }
    }

    std::array<int32_t, JUNGLE_PIECES> anOrder{};
    for (int32_t i = 0; i < JUNGLE_PIECES; ++i) {
        PIECE& t = tPieces[i];
        anOrder[static_cast<size_t>(i)] = i;
        for (int32_t y = 0; y < nR; ++y) {
            for (int32_t x = 0; x < nC; ++x) {
                const int32_t nId = g.pnConn[g.At(t.nCol + x, t.nRow + y)];
                t.pnIds[y * nC + x] = nId;
                t.nSides += nId > JUNGLE_LAST_PATH_ID ? 1 : 0;
            }
        }
    }
    // Lower pieces come first, so piece 0 gets JUNGLE_FIRST_LEVEL; pieces at equal height keep the
    // order in which they were placed.
    std::stable_sort(anOrder.begin(), anOrder.end(),
                     [&](int32_t a, int32_t b) { return tPieces[a].tRect.nTileY > tPieces[b].tRect.nTileY; });
    DRLG_LEVEL_STRUCT* ptLevel = nullptr;
    for (int32_t i = 0; i < JUNGLE_PIECES; ++i) {
        const PIECE& t = tPieces[anOrder[static_cast<size_t>(i)]];
        ptLevel = DrlgGetLevel(ptDrlg, JUNGLE_FIRST_LEVEL + i);
        ptLevel->tCoords = t.tRect;
        // The ids from an earlier placement are released before the level takes over the new
        // block.
        DrlgFreeBlock(hMemPool, ptLevel->pnJungleDefs, sgszSourceFile, __LINE__);
        ptLevel->pnJungleDefs = t.pnIds;
        ptLevel->nJungleSpecials = t.nSides;
    }

    DrlgFreeBlock(hMemPool, g.pnConn, sgszSourceFile, __LINE__);
    DrlgFreeBlock(hMemPool, g.pnMark, sgszSourceFile, __LINE__);
    DrlgFreeBlock(hMemPool, g.pnPath, sgszSourceFile, __LINE__);
    DrlgFreeBlock(hMemPool, g.pnPiece, sgszSourceFile, __LINE__);
    // The level of the highest piece, as the loop ends with it.
    return ptLevel;
}

}  // extern "C"
