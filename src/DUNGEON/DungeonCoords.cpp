/* Conversions between tiles, game cells, fine positions, screen pixels and
 * iso coordinates. Each keeps its own rounding on negative values: the
 * screen-to-tile conversion truncates toward zero, the shifts round down,
 * and the two floor conversions take one off every negative quotient (even
 * an exact one), which is none of the usual roundings. Callers on both the
 * client and the server depend on the same cell coming out, so none of
 * them may be "corrected" into another.
 *
 * Arithmetic is done in 64 bits and cut back to 32, so values near the ends
 * of the int range wrap as 32-bit machine arithmetic does instead of
 * overflowing. */
#include "DUNGEON/Dungeon.h"

namespace {

inline int32_t sWrap(int64_t nValue) { return static_cast<int32_t>(nValue); }

/* Toward zero, then one less for a negative dividend. */
inline int32_t sQuotientBelow(int64_t nValue, int64_t nDivisor) {
    int64_t nQuotient = nValue / nDivisor;
    return sWrap(nValue < 0 ? nQuotient - 1 : nQuotient);
}

/* The two screen diagonals. */
inline int64_t sIsoX(int64_t nX, int64_t nY) { return 2 * nY + nX; }
inline int64_t sIsoY(int64_t nX, int64_t nY) { return 2 * nY - nX; }

}  // namespace

extern "C" {

void DungeonConvertScreenToTile(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    *pnX = sWrap(sIsoX(nX, nY) / 160);
    *pnY = sWrap(sIsoY(nX, nY) / 160);
}

void DungeonConvertScreenToGame(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    /* >> on a negative value is an arithmetic shift (C++20). */
    *pnX = sWrap(sIsoX(nX, nY) >> 5);
    *pnY = sWrap(sIsoY(nX, nY) >> 5);
}

void DungeonConvertScreenToIso(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    *pnX = sWrap(sIsoX(nX, nY));
    *pnY = sWrap(sIsoY(nX, nY));
}

void DungeonConvertTileToScreen(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    *pnX = sWrap(80 * (nX - nY));
    *pnY = sWrap(40 * (nX + nY));
}

void DungeonConvertGameToScreen(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    *pnX = sWrap(16 * (nX - nY));
    *pnY = sWrap(8 * (nX + nY));
}

void DungeonConvertFineToScreen(int32_t* pnX, int32_t* pnY) {
    int64_t nX = *pnX, nY = *pnY;
    *pnX = sWrap((nX - nY) >> 1);
    *pnY = sWrap((nX + nY) >> 2);
}

void DungeonConvertTileToGame(int32_t* pnX, int32_t* pnY) {
    *pnX = sWrap(5 * static_cast<int64_t>(*pnX));
    *pnY = sWrap(5 * static_cast<int64_t>(*pnY));
}

void DungeonConvertScreenToTileFloor(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY) {
    *pnX = sQuotientBelow(sIsoX(nX, nY), 160);
    *pnY = sQuotientBelow(sIsoY(nX, nY), 160);
}

void DungeonConvertTileToScreenOfs(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY) {
    int64_t nX64 = nX, nY64 = nY;
    *pnX = sWrap(80 * (nX64 - nY64) - 80);
    *pnY = sWrap(40 * (nX64 + nY64) + 80);
}

void DungeonConvertScreenToGameFloor(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY) {
    *pnX = sQuotientBelow(sIsoX(nX, nY), 32);
    *pnY = sQuotientBelow(sIsoY(nX, nY), 32);
}

void DungeonConvertGameToScreenOfs(int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY) {
    int64_t nX64 = nX, nY64 = nY;
    *pnX = sWrap(16 * (nX64 - nY64) - 16);
    *pnY = sWrap(8 * (nX64 + nY64) + 16);
}

}  // extern "C"
