#include "DATATBLS/FieldTbls.h"

#include <string.h>

#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\FieldTbls";

/* The file the grid is read from, which the loader's faults name. */
constexpr const char* FIELD_FILE_PATH = "DATA\\GLOBAL\\expfield.quorl";

/* The loaded grid. */
struct FIELD_GRID_STRUCT {
    uint8_t* pbField; /* nHeight rows of nWidth codes */
    int32_t nWidth;
    int32_t nHeight;
    int32_t nCells;
    int32_t nCenterX;
    int32_t nCenterY;
};

FIELD_GRID_STRUCT sgtField = {};

/* The step of each code, clockwise from north. */
constexpr int32_t sgnFieldStepX[NUM_FIELD_CODES] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
constexpr int32_t sgnFieldStepY[NUM_FIELD_CODES] = {-1, -1, 0, 1, 1, 1, 0, -1, 0};

uint32_t sReadLittleEndian32(const uint8_t* pbBytes) {
    return static_cast<uint32_t>(pbBytes[0]) | static_cast<uint32_t>(pbBytes[1]) << 8 |
           static_cast<uint32_t>(pbBytes[2]) << 16 | static_cast<uint32_t>(pbBytes[3]) << 24;
}

/* The code of grid cell (nColumn, nRow), or FIELD_CODE_NONE outside the grid.
 * Columns and rows are 64-bit so that no anchor or point can overflow them. */
int32_t sFieldGetCell(int64_t nColumn, int64_t nRow) {
    if (nColumn < 0 || nColumn >= sgtField.nWidth || nRow < 0 || nRow >= sgtField.nHeight) {
        return FIELD_CODE_NONE;
    }
    return sgtField.pbField[nRow * sgtField.nWidth + nColumn];
}

/* The cell that point (nX, nY) covers when the anchor stands for the centre. */
int32_t sFieldGetCentredCell(const FIELD_STRUCT* ptField, int64_t nX, int64_t nY) {
    return sFieldGetCell(nX - ptField->nX0 + sgtField.nCenterX, nY - ptField->nY0 + sgtField.nCenterY);
}

}  // namespace

extern "C" {

int32_t DataTablesLoadField(void* pBuffer, uint32_t dwSize) {
    /* The size is checked before anything is read: a short or inconsistent
     * file must not make the copy run past the buffer. Each fault of the
     * file stops the load naming it, from the line of its check. */
    if (dwSize < FIELD_HEADER_SIZE) {
        TOVIK_FATAL_FILE_ERROR(FIELD_FILE_PATH);
    }
    const uint8_t* pbFile = static_cast<const uint8_t*>(pBuffer);
    uint32_t dwHeight = sReadLittleEndian32(pbFile + 2);
    uint32_t dwWidth = sReadLittleEndian32(pbFile + 6);
    uint64_t qwCells = static_cast<uint64_t>(dwHeight) * dwWidth;
    /* Width, height and cell count are kept as signed numbers. */
    if (qwCells == 0 || qwCells > INT32_MAX) {
        TOVIK_FATAL_FILE_ERROR(FIELD_FILE_PATH);
    }
    if (dwSize - FIELD_HEADER_SIZE < qwCells) {
        TOVIK_FATAL_FILE_ERROR(FIELD_FILE_PATH);
    }
    /* A code outside 0..8 has no step; the readers index the step tables with
     * it, so it is refused here once rather than at every step. */
    const uint8_t* pbCodes = pbFile + FIELD_HEADER_SIZE;
    for (uint64_t ii = 0; ii < qwCells; ++ii) {
        if (pbCodes[ii] > FIELD_CODE_CENTER) {
            TOVIK_FATAL_FILE_ERROR(FIELD_FILE_PATH);
        }
    }

    uint8_t* pbField = static_cast<uint8_t*>(
        TovikPoolAlloc(nullptr, static_cast<size_t>(qwCells), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(pbField);
    memcpy(pbField, pbCodes, static_cast<size_t>(qwCells));

    sgtField.pbField = pbField;
    sgtField.nWidth = static_cast<int32_t>(dwWidth);
    sgtField.nHeight = static_cast<int32_t>(dwHeight);
    sgtField.nCells = static_cast<int32_t>(qwCells);
    sgtField.nCenterX = sgtField.nWidth >> 1;
    sgtField.nCenterY = sgtField.nHeight >> 1;

    TovikFree(pBuffer, sgszSourceFile, __LINE__, 0);
    return 1;
}

int32_t DataTablesFreeField(void) {
    TovikPoolFree(nullptr, sgtField.pbField, sgszSourceFile, __LINE__, 0);
    sgtField = FIELD_GRID_STRUCT{};
    return 1;
}

void DataTablesFieldGetCenter(int32_t* pnX, int32_t* pnY) {
    *pnX = sgtField.nCenterX;
    *pnY = sgtField.nCenterY;
}

int32_t DataTablesFieldGetWidth(void) { return sgtField.nWidth; }

int32_t DataTablesFieldGetHeight(void) { return sgtField.nHeight; }

int32_t DataTablesFieldGetCellCount(void) { return sgtField.nCells; }

FIELD_STRUCT* DataTablesFieldNew(void) {
    FIELD_STRUCT* ptField = static_cast<FIELD_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(FIELD_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT_TEXT(ptField, "tField");
    ptField->nX0 = 0;
    ptField->nY0 = 0;
    return ptField;
}

void DataTablesFieldFree(FIELD_STRUCT* ptField) {
    TOVIK_ASSERT_TEXT(ptField, "tField");
    TovikPoolFree(nullptr, ptField, sgszSourceFile, __LINE__, 0);
}

void DataTablesFieldSetOrigin(FIELD_STRUCT* ptField, int32_t nX, int32_t nY) {
    TOVIK_ASSERT_TEXT(ptField, "tField");
    ptField->nX0 = nX;
    ptField->nY0 = nY;
}

int32_t DataTablesFieldGetCode(FIELD_STRUCT* ptField, int32_t nX, int32_t nY) {
    TOVIK_ASSERT_TEXT(ptField, "tField");
    return sFieldGetCell(static_cast<int64_t>(nX) - ptField->nX0,
                         static_cast<int64_t>(nY) - ptField->nY0);
}

FIELD_STEP_RESULT DataTablesFieldTryStep(FIELD_STRUCT* ptField, int32_t* pnX, int32_t* pnY) {
    TOVIK_ASSERT_TEXT(ptField, "tField");
    int32_t nCode = sFieldGetCentredCell(ptField, *pnX, *pnY);
    if (nCode == FIELD_CODE_NONE) {
        return FIELD_STEP_BLOCKED;
    }
    int64_t nNewX = static_cast<int64_t>(*pnX) + sgnFieldStepX[nCode];
    int64_t nNewY = static_cast<int64_t>(*pnY) + sgnFieldStepY[nCode];
    /* A cell on the grid always has a point in range unless the anchor sits
     * at the very end of the int range; either way the point must stay. */
    if (nNewX < INT32_MIN || nNewX > INT32_MAX || nNewY < INT32_MIN || nNewY > INT32_MAX) {
        return FIELD_STEP_BLOCKED;
    }
    int32_t nNewCode = sFieldGetCentredCell(ptField, nNewX, nNewY);
    if (nNewCode == FIELD_CODE_NONE) {
        return FIELD_STEP_BLOCKED;
    }
    *pnX = static_cast<int32_t>(nNewX);
    *pnY = static_cast<int32_t>(nNewY);
    return nNewCode == FIELD_CODE_CENTER ? FIELD_STEP_ARRIVED : FIELD_STEP_MOVED;
}

int32_t DataTablesFieldStep(FIELD_STRUCT* ptField, int32_t* pnX, int32_t* pnY) {
    return DataTablesFieldTryStep(ptField, pnX, pnY) == FIELD_STEP_MOVED ? 1 : 0;
}

}  // extern "C"
