#include "Excel/Excel.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

namespace {

constexpr const char* sgszSourceFile = "Excel\\Excel";

constexpr int16_t EXCEL_NO_ENTRY = -1;

/* One descriptor in the name table. bTaken is its own flag: a name may well
 * hash to 0, so the hash cannot double as the marker. */
struct EXCEL_NAME_ENTRY_STRUCT {
    uint32_t dwHash;
    const EXCEL_FIELD_STRUCT* ptField;
    int16_t nNext; /* next entry of the bucket, or EXCEL_NO_ENTRY */
    bool bTaken;
};

inline uint8_t sFoldHash(uint32_t dwHash) {
    return static_cast<uint8_t>(dwHash ^ (dwHash >> 8) ^ (dwHash >> 16) ^ (dwHash >> 24));
}

/* The handle as ExcelOpen makes it: the four fields the caller sees, then
 * the cell ends of the text. Zeroing tabs and CRs leaves no way to tell a
 * cell's end from a NUL byte inside a cell, nor a line end from a tab that
 * is followed by a cell beginning with LF, so ExcelOpen keeps one bit per
 * text byte: set for every tab and for the LF of every CR LF of the header
 * and the counted rows. A cell runs from its first byte up to the next set
 * bit; a set bit on an LF ends the line (the CR before it, now a zero byte,
 * ends the cell), one on a zero byte ends only the cell. */
struct EXCEL_OPEN_FILE_STRUCT {
    EXCEL_FILE_STRUCT tFile;
    uint64_t* pqwEnds; /* one bit per byte of the text, and spare words behind */
};
static_assert(offsetof(EXCEL_OPEN_FILE_STRUCT, tFile) == 0);

inline void sMarkEnd(uint64_t* pqwEnds, size_t nPos) {
    pqwEnds[nPos >> 6] |= uint64_t{1} << (nPos & 63);
}

/* The first marked byte at or after nPos. The caller knows that one comes
 * before the end of the text (every counted line ends with a marked LF). */
inline size_t sNextEnd(const uint64_t* pqwEnds, size_t nPos) {
    size_t nWord = nPos >> 6;
    uint64_t qwBits = pqwEnds[nWord] & (~uint64_t{0} << (nPos & 63));
    while (!qwBits) {
        qwBits = pqwEnds[++nWord];
    }
    return (nWord << 6) + static_cast<size_t>(__builtin_ctzll(qwBits));
}

/* Turns every tab of [nFrom, nTo) into a zero byte and marks it as a cell
 * end; returns how many there were. Most of a table's bytes pass through
 * here, so where the machine compares sixteen bytes at once it takes whole
 * words of 64 bytes (the ends of a word's bytes are one word of bits). */
inline uint32_t sZeroAndMarkTabs(char* pBuffer, size_t nFrom, size_t nTo, uint64_t* pqwEnds) {
    uint32_t nTabs = 0;
    size_t i = nFrom;
    auto sScalar = [&](size_t nUpTo) {
        for (; i < nUpTo; ++i) {
            if (pBuffer[i] == '\t') {
                pBuffer[i] = '\0';
                sMarkEnd(pqwEnds, i);
                ++nTabs;
            }
        }
    };
#if defined(__SSE2__)
    const size_t nAligned = (i + 63) & ~size_t{63};
    if (nAligned < nTo) {
        sScalar(nAligned);
        const __m128i xTab = _mm_set1_epi8('\t');
        for (; i + 64 <= nTo; i += 64) {
            uint64_t qwMask = 0;
            for (size_t k = 0; k < 4; ++k) {
                auto* pxBytes = reinterpret_cast<__m128i*>(pBuffer + i + 16 * k);
                const __m128i xBytes = _mm_loadu_si128(pxBytes);
                const __m128i xIsTab = _mm_cmpeq_epi8(xBytes, xTab);
                qwMask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(xIsTab))) << (16 * k);
                _mm_storeu_si128(pxBytes, _mm_andnot_si128(xIsTab, xBytes));
            }
            pqwEnds[i >> 6] |= qwMask;
            nTabs += static_cast<uint32_t>(__builtin_popcountll(qwMask));
        }
    }
#endif
    sScalar(nTo);
    return nTabs;
}

/* Whether a line's first cell is "Expansion" (compared as names are): its
 * string holds the word and nothing more, whatever ends it. */
inline bool sIsExpansionRow(const char* pLine) {
    return ZarvelStrCompare(pLine, "Expansion", 9) == 0 && (pLine[9] == '\t' || pLine[9] == '\0');
}

/* A cell as a number: an optional leading "-", then value x 10 + (c - 48)
 * for every further byte, each taken as a signed byte, wrapping at 32 bits;
 * nothing is validated. Returns the zero byte that ends the cell's string. */
inline const char* sParseNumber(const char* szCell, uint32_t* pdwValue) {
    const char* p = szCell;
    bool bNegative = (*p == '-');
    if (bNegative) {
        ++p;
    }
    auto sDigit = [](char c) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)) - 48);
    };
    /* Two bytes a step (the same sum, with half the chain of multiplies). */
    uint32_t dwValue = 0;
    for (; p[0] && p[1]; p += 2) {
        dwValue = dwValue * 100u + sDigit(p[0]) * 10u + sDigit(p[1]);
    }
    if (*p) {
        dwValue = dwValue * 10u + sDigit(*p);
        ++p;
    }
    *pdwValue = bNegative ? 0u - dwValue : dwValue;
    return p;
}

/* Stores one present cell into its field (a cell of no field is left
 * alone). The cell's value is its string: a NUL byte inside the cell ends
 * it there. Returns the zero byte that ends the string, which is the
 * cell's end unless the cell holds a NUL of its own. */
const char* sStoreCell(uint8_t* pRecord, const EXCEL_FIELD_STRUCT& tField, const char* szCell) {
    uint8_t* pField = pRecord + tField.nOffset;
    uint32_t dwValue;
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7: {
            size_t nLength = std::strlen(szCell);
            size_t nKept = nLength < tField.nLength ? nLength : tField.nLength;
            std::memcpy(pField, szCell, nKept);
            pField[nKept] = 0;
            return szCell + nLength;
        }
        case EXCEL_TYPE_DWORD:
        case 8: {
            const char* pEnd = sParseNumber(szCell, &dwValue);
            std::memcpy(pField, &dwValue, sizeof(uint32_t));
            return pEnd;
        }
        case EXCEL_TYPE_WORD: {
            const char* pEnd = sParseNumber(szCell, &dwValue);
            uint16_t wValue = static_cast<uint16_t>(dwValue);
            std::memcpy(pField, &wValue, sizeof(uint16_t));
            return pEnd;
        }
        case EXCEL_TYPE_BYTE:
        case 6: {
            const char* pEnd = sParseNumber(szCell, &dwValue);
            *pField = static_cast<uint8_t>(dwValue);
            return pEnd;
        }
        case EXCEL_TYPE_BYTE_OR: {
            if (!*szCell) {
                return szCell; /* an empty cell leaves the field as it was */
            }
            const char* pEnd = sParseNumber(szCell, &dwValue);
            *pField = static_cast<uint8_t>(dwValue);
            return pEnd;
        }
        case EXCEL_TYPE_CODE: {
            size_t nLength = std::strlen(szCell);
            for (size_t i = 0; i < 3; ++i) {
                pField[i] = i < nLength ? static_cast<uint8_t>(szCell[i]) : ' ';
            }
            pField[3] = ' ';
            return szCell + nLength;
        }
        default:
            return szCell + std::strlen(szCell);
    }
}

/* The field of a column the file lacks. */
void sStoreMissing(uint8_t* pRecord, const EXCEL_FIELD_STRUCT& tField) {
    uint8_t* pField = pRecord + tField.nOffset;
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7:
        case EXCEL_TYPE_BYTE:
        case EXCEL_TYPE_BYTE_OR:
        case 6:
            pField[0] = 0;
            break;
        case EXCEL_TYPE_WORD:
            std::memset(pField, 0, 2);
            break;
        case EXCEL_TYPE_DWORD:
        case 8:
        case EXCEL_TYPE_CODE:
            std::memset(pField, 0, 4);
            break;
        default:
            break;
    }
}

void sFreeBuffer(char* pBuffer) { TovikFree(pBuffer, sgszSourceFile, __LINE__, 0); }

}  // namespace

extern "C" {

EXCEL_FILE_STRUCT* ExcelOpen(char* pBuffer, uint32_t nSize) {
    /* One block: the handle, then its cell-end bits. */
    const size_t nWords = static_cast<size_t>(nSize) / 64 + 2;
    const size_t nBytes = sizeof(EXCEL_OPEN_FILE_STRUCT) + nWords * sizeof(uint64_t);
    auto* ptOpen = static_cast<EXCEL_OPEN_FILE_STRUCT*>(
        TovikPoolAlloc(nullptr, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptOpen);
    ptOpen->pqwEnds = reinterpret_cast<uint64_t*>(ptOpen + 1);
    std::memset(ptOpen->pqwEnds, 0, nWords * sizeof(uint64_t));
    EXCEL_FILE_STRUCT* file = &ptOpen->tFile;
    file->pBuffer = pBuffer;
    file->pFirstRow = nullptr;
    file->nRowCount = 0;
    file->nCellCount = 0;
    uint64_t* pqwEnds = ptOpen->pqwEnds;

    /* Nothing here reads past pEnd: the bytes behind the text are spare
     * bytes that nobody wrote. Only CR LF ends a line; an LF alone is a
     * byte of its cell. */
    char* data = pBuffer;
    char* pEnd = pBuffer + nSize;

    /* The header. */
    char* pCR = static_cast<char*>(std::memchr(data, '\r', nSize));
    if (!pCR) {
        sFreeBuffer(pBuffer);
        TovikPoolFree(nullptr, ptOpen, sgszSourceFile, __LINE__, 0);
        return nullptr;
    }
    uint32_t nTabs = sZeroAndMarkTabs(pBuffer, 0, static_cast<size_t>(pCR - pBuffer), pqwEnds);
    *pCR = 0;
    data = pCR + 1;
    TOVIK_ASSERT_TEXT(data < pEnd && *data == SYM_EOL, "*data == SYM_EOL");
    sMarkEnd(pqwEnds, static_cast<size_t>(data - pBuffer));
    ++data;
    file->nCellCount = nTabs + 1;
    if (data == pEnd) {
        sFreeBuffer(pBuffer);
        TovikPoolFree(nullptr, ptOpen, sgszSourceFile, __LINE__, 0);
        return nullptr;
    }
    TOVIK_ASSERT_TEXT(file->nCellCount <= EXCELMAXCELLS, "file->nCellCount <= EXCELMAXCELLS");
    file->pFirstRow = data;

    /* The rows, up to the "Expansion" row: first the line ends, then the
     * tabs of every line scanned (the "Expansion" line's too) in one pass. */
    char* pScanned = data;
    while (data < pEnd) {
        char* pLine = data;
        pCR = static_cast<char*>(std::memchr(data, '\r', static_cast<size_t>(pEnd - data)));
        if (!pCR) {
            /* A last line without CR LF is no row; nothing was counted for
             * it, so there is nothing to take back either. */
            pScanned = pEnd;
            break;
        }
        *pCR = 0;
        data = pCR + 1;
        TOVIK_ASSERT_TEXT(data < pEnd && *data == SYM_EOL, "*data == SYM_EOL");
        sMarkEnd(pqwEnds, static_cast<size_t>(data - pBuffer));
        ++data;
        pScanned = data;
        ++file->nRowCount;
        /* The first 9 bytes match only within the line, so pLine[9] is
         * still inside it (at worst its CR, now a zero byte). */
        if (sIsExpansionRow(pLine)) {
            --file->nRowCount;
            break;
        }
    }
    sZeroAndMarkTabs(pBuffer, static_cast<size_t>(file->pFirstRow - pBuffer), static_cast<size_t>(pScanned - pBuffer),
                     pqwEnds);
    return file;
}

uint32_t ExcelGetRowCount(EXCEL_FILE_STRUCT* file) { return file ? file->nRowCount : 0; }

void ExcelFillRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords,
                      int32_t nMemHgt, int32_t nMemSpan) {
    TOVIK_ASSERT_TEXT(nMemHgt > 0, "nMemHgt > 0");
    TOVIK_ASSERT_TEXT(nMemSpan > 0, "nMemSpan > 0");
    TOVIK_ASSERT(file);

    /* Every EXCEL_TYPE_BYTE_OR descriptor opens a group of nLength of them. */
    for (const EXCEL_FIELD_STRUCT* ptData = ptFields; ptData->nType != EXCEL_TYPE_END;) {
        if (ptData->nType != EXCEL_TYPE_BYTE_OR) {
            ++ptData;
            continue;
        }
        uint32_t nGroup = ptData->nLength;
        ++ptData;
        for (uint32_t i = 1; i < nGroup; ++i, ++ptData) {
            TOVIK_ASSERT_TEXT(ptData->nType == EXCEL_TYPE_BYTE_OR,
                              "ptData->nType == EXCEL_TYPE_BYTE_OR");
        }
    }

    /* The name table: 256 buckets by the folded hash, each new entry at the
     * head of its chain. */
    EXCEL_NAME_ENTRY_STRUCT atEntries[EXCELMAXCELLS];
    int16_t anBuckets[256];
    for (int16_t& nHead : anBuckets) {
        nHead = EXCEL_NO_ENTRY;
    }
    uint32_t nameCount = 0;
    for (const EXCEL_FIELD_STRUCT* ptData = ptFields; ptData->nType != EXCEL_TYPE_END; ++ptData) {
        TOVIK_ASSERT_TEXT(nameCount < EXCELMAXCELLS, "nameCount < EXCELMAXCELLS");
        EXCEL_NAME_ENTRY_STRUCT& tEntry = atEntries[nameCount];
        tEntry.dwHash = ZarvelStrHash(ptData->szName, 0, 0);
        tEntry.ptField = ptData;
        tEntry.bTaken = false;
        uint8_t bBucket = sFoldHash(tEntry.dwHash);
        tEntry.nNext = anBuckets[bBucket];
        anBuckets[bBucket] = static_cast<int16_t>(nameCount);
        ++nameCount;
    }

    /* The column map: header cells first, each taking the first untaken
     * descriptor of its name; then the descriptors no cell took. It holds
     * copies of the descriptors, so the row walk finds each cell's field at
     * hand; a cell that nothing takes has type EXCEL_TYPE_END and is
     * skipped. */
    const uint64_t* pqwEnds = reinterpret_cast<const EXCEL_OPEN_FILE_STRUCT*>(file)->pqwEnds;
    char* const pBuffer = file->pBuffer;
    EXCEL_FIELD_STRUCT atColumns[EXCELMAXCELLS];
    const char* szCell = pBuffer;
    uint32_t nTaken = 0;
    for (uint32_t nCell = 0; nCell < file->nCellCount; ++nCell) {
        uint32_t dwHash = ZarvelStrHash(szCell, 0, 0);
        atColumns[nCell] = EXCEL_FIELD_STRUCT{szCell, EXCEL_TYPE_END, 0, 0};
        for (int16_t n = anBuckets[sFoldHash(dwHash)]; n != EXCEL_NO_ENTRY;
             n = atEntries[n].nNext) {
            EXCEL_NAME_ENTRY_STRUCT& tEntry = atEntries[n];
            if (!tEntry.bTaken && tEntry.dwHash == dwHash &&
                ZarvelStrCompare(tEntry.ptField->szName, szCell, 0x7FFFFFFF) == 0) {
                tEntry.bTaken = true;
                atColumns[nCell] = *tEntry.ptField;
                ++nTaken;
                break;
            }
        }
        szCell = pBuffer + sNextEnd(pqwEnds, static_cast<size_t>(szCell - pBuffer)) + 1;
    }
    uint32_t nColumns = file->nCellCount + (nameCount - nTaken);
    TOVIK_ASSERT_TEXT(nColumns <= EXCELMAXCELLS, "nColumns <= EXCELMAXCELLS");
    uint32_t nMissing = file->nCellCount;
    for (uint32_t n = 0; n < nameCount; ++n) {
        if (!atEntries[n].bTaken) {
            atColumns[nMissing++] = *atEntries[n].ptField;
        }
    }

    /* The rows. Each cell runs up to the next cell end: a tab for every
     * cell but the last, the line end for the last. A line end before the
     * last cell (too few cells) or a tab after it (too many) is the same
     * fault, a row whose cells do not match the header. The zero byte that
     * ends a cell's string is almost always its end (a tab, or the CR
     * before a marked LF); only a cell holding a NUL of its own makes the
     * walk look for the next mark. */
    uint32_t nRows = file->nRowCount < static_cast<uint32_t>(nMemHgt)
                         ? file->nRowCount
                         : static_cast<uint32_t>(nMemHgt);
    const uint32_t nLastCell = file->nCellCount - 1;
    auto sIsMarked = [pqwEnds](size_t nPos) { return (pqwEnds[nPos >> 6] >> (nPos & 63)) & 1; };
    size_t nPos = static_cast<size_t>(file->pFirstRow - pBuffer);
    for (uint32_t nRow = 0; nRow < nRows; ++nRow) {
        uint8_t* pRecord = static_cast<uint8_t*>(pRecords) +
                           static_cast<size_t>(nRow) * static_cast<size_t>(nMemSpan);
        for (uint32_t nCell = 0; nCell < nLastCell; ++nCell) {
            size_t nEnd = static_cast<size_t>(sStoreCell(pRecord, atColumns[nCell], pBuffer + nPos) - pBuffer);
            if (!sIsMarked(nEnd)) {
                nEnd = sNextEnd(pqwEnds, nEnd);
            }
            TOVIK_ASSERT_TEXT(pBuffer[nEnd] != SYM_EOL, "*data == SYM_EOL");
            nPos = nEnd + 1;
        }
        size_t nEnd = static_cast<size_t>(sStoreCell(pRecord, atColumns[nLastCell], pBuffer + nPos) - pBuffer);
        if (sIsMarked(nEnd + 1) && pBuffer[nEnd + 1] == SYM_EOL) {
            ++nEnd; /* the CR before the line's LF */
        } else if (!sIsMarked(nEnd)) {
            nEnd = sNextEnd(pqwEnds, nEnd);
        }
        for (uint32_t n = file->nCellCount; n < nColumns; ++n) {
            sStoreMissing(pRecord, atColumns[n]);
        }
        TOVIK_ASSERT_TEXT(pBuffer[nEnd] == SYM_EOL, "*data == SYM_EOL");
        nPos = nEnd + 1;
    }
}

void ExcelClose(EXCEL_FILE_STRUCT* file) {
    if (!file) {
        return;
    }
    sFreeBuffer(file->pBuffer);
    TovikPoolFree(nullptr, reinterpret_cast<EXCEL_OPEN_FILE_STRUCT*>(file), sgszSourceFile, __LINE__, 0);
}

}  // extern "C"
