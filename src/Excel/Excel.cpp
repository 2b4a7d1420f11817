#include "Excel/Excel.h"
#include "Excel/ExcelWide.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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
    size_t nSize;      /* bytes of text; nothing past them is read */
    /* Whether a scanned row holds a NUL byte of its own. Without one, every
     * cell's string is the whole cell, and its length the distance to its
     * end; with one, each cell's string is looked for. */
    bool bRowNul;
    size_t nLastLine; /* the LF of the last counted row */
};
static_assert(offsetof(EXCEL_OPEN_FILE_STRUCT, tFile) == 0);

/* The set bits of a word. Spelled out: x86-64 has no bit count instruction
 * of its own before POPCNT, and __builtin_popcountll then becomes a call. */
inline uint32_t sCountBits(uint64_t qwBits) {
#if defined(__POPCNT__)
    return static_cast<uint32_t>(__builtin_popcountll(qwBits));
#else
    qwBits -= (qwBits >> 1) & 0x5555555555555555u;
    qwBits = (qwBits & 0x3333333333333333u) + ((qwBits >> 2) & 0x3333333333333333u);
    qwBits = (qwBits + (qwBits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<uint32_t>((qwBits * 0x0101010101010101u) >> 56);
#endif
}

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
            nTabs += sCountBits(qwMask);
        }
    }
#endif
    sScalar(nTo);
    return nTabs;
}

/* Whether the line [pLine, pCR) has "Expansion" as its first cell
 * (compared as names are): the cell's string holds the word and nothing
 * more, whatever ends it (a tab, a NUL of its own, or the line end). */
inline bool sIsExpansionLine(const char* pLine, const char* pCR) {
    /* The first byte alone rules out nearly every row without a call (the
     * comparison folds only ASCII letters, so only "E" and "e" pass). */
    return pCR - pLine >= 9 && (pLine[0] | 0x20) == 'e' && ZarvelStrCompare(pLine, "Expansion", 9) == 0 &&
           (pLine + 9 == pCR || pLine[9] == '\t' || pLine[9] == '\0');
}

/* The bytes of one block of 64 text bytes that are tabs, CRs and NULs, one
 * bit per byte. */
struct EXCEL_BLOCK_STRUCT {
    uint64_t qwTabs;
    uint64_t qwCRs;
    uint64_t qwNuls;
};

inline EXCEL_BLOCK_STRUCT sClassifyBlock(const char* pBlock) {
    EXCEL_BLOCK_STRUCT tBlock{0, 0, 0};
#if defined(__SSE2__)
    const __m128i xTab = _mm_set1_epi8('\t');
    const __m128i xCR = _mm_set1_epi8('\r');
    const __m128i xNul = _mm_setzero_si128();
    for (size_t k = 0; k < 4; ++k) {
        const __m128i xBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBlock + 16 * k));
        auto sBits = [&](__m128i xOf) {
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(xBytes, xOf))))
                   << (16 * k);
        };
        tBlock.qwTabs |= sBits(xTab);
        tBlock.qwCRs |= sBits(xCR);
        tBlock.qwNuls |= sBits(xNul);
    }
#else
    for (size_t i = 0; i < 64; ++i) {
        const uint64_t qwBit = uint64_t{1} << i;
        tBlock.qwTabs |= pBlock[i] == '\t' ? qwBit : 0;
        tBlock.qwCRs |= pBlock[i] == '\r' ? qwBit : 0;
        tBlock.qwNuls |= pBlock[i] == '\0' ? qwBit : 0;
    }
#endif
    return tBlock;
}

/* Turns every tab and CR of a whole block of 64 bytes into a zero byte. */
inline void sZeroBlock(char* pBlock) {
#if defined(__SSE2__)
    const __m128i xTab = _mm_set1_epi8('\t');
    const __m128i xCR = _mm_set1_epi8('\r');
    for (size_t k = 0; k < 4; ++k) {
        auto* pxBytes = reinterpret_cast<__m128i*>(pBlock + 16 * k);
        const __m128i xBytes = _mm_loadu_si128(pxBytes);
        const __m128i xEnds = _mm_or_si128(_mm_cmpeq_epi8(xBytes, xTab), _mm_cmpeq_epi8(xBytes, xCR));
        _mm_storeu_si128(pxBytes, _mm_andnot_si128(xEnds, xBytes));
    }
#else
    for (size_t i = 0; i < 64; ++i) {
        if (pBlock[i] == '\t' || pBlock[i] == '\r') {
            pBlock[i] = '\0';
        }
    }
#endif
}

/* The rows from nFrom on, in one pass of blocks of 64 bytes (the ends of a
 * block's bytes are one word of bits): each CR must be followed by LF and
 * ends a counted row, whose LF is marked; a row whose first cell is
 * "Expansion" is taken back and ends the scan. Every tab and CR up to the
 * end of the scan becomes a zero byte, every tab is marked. Nothing past
 * the text is read: the last, partial block is classified from a copy. */
uint32_t sScanRows(EXCEL_OPEN_FILE_STRUCT* ptOpen, size_t nFrom) {
    char* const pBuffer = ptOpen->tFile.pBuffer;
    uint64_t* const pqwEnds = ptOpen->pqwEnds;
    const size_t nSize = ptOpen->nSize;
    uint32_t nRows = 0;
    uint64_t qwNuls = 0;
    size_t nLine = nFrom;
    for (size_t nBase = nFrom & ~size_t{63}; nBase < nSize; nBase += 64) {
        const size_t nHave = nSize - nBase < 64 ? nSize - nBase : 64;
        EXCEL_BLOCK_STRUCT tBlock;
        if (nHave == 64) {
            tBlock = sClassifyBlock(pBuffer + nBase);
        } else {
            char acTail[64];
            std::memcpy(acTail, pBuffer + nBase, nHave);
            std::memset(acTail + nHave, ' ', 64 - nHave);
            tBlock = sClassifyBlock(acTail);
        }
        /* The header's bytes in the first block are done already. */
        uint64_t qwScanned = nBase < nFrom ? ~uint64_t{0} << (nFrom - nBase) : ~uint64_t{0};
        bool bStop = false;
        for (uint64_t qwCRs = tBlock.qwCRs & qwScanned; qwCRs; qwCRs &= qwCRs - 1) {
            const size_t nBit = static_cast<size_t>(__builtin_ctzll(qwCRs));
            const size_t nCR = nBase + nBit;
            TOVIK_ASSERT_TEXT(nCR + 1 < nSize && pBuffer[nCR + 1] == SYM_EOL, "*data == SYM_EOL");
            sMarkEnd(pqwEnds, nCR + 1);
            if (sIsExpansionLine(pBuffer + nLine, pBuffer + nCR)) {
                qwScanned &= nBit == 63 ? ~uint64_t{0} : (uint64_t{2} << nBit) - 1;
                bStop = true;
                break;
            }
            ++nRows;
            ptOpen->nLastLine = nCR + 1;
            nLine = nCR + 2;
        }
        pqwEnds[nBase >> 6] |= tBlock.qwTabs & qwScanned;
        qwNuls |= tBlock.qwNuls & qwScanned;
        if (nHave == 64 && !bStop) {
            sZeroBlock(pBuffer + nBase); /* the header's bytes hold no tab or CR any more */
        } else {
            for (uint64_t qwZero = (tBlock.qwTabs | tBlock.qwCRs) & qwScanned; qwZero; qwZero &= qwZero - 1) {
                pBuffer[nBase + static_cast<size_t>(__builtin_ctzll(qwZero))] = '\0';
            }
        }
        if (bStop) {
            break;
        }
    }
    ptOpen->bRowNul = qwNuls != 0;
    return nRows;
}

/* A cell's string as a number: an optional leading "-", then value x 10 +
 * (c - 48) for every further byte, each taken as a signed byte, wrapping at
 * 32 bits; nothing is validated. This is the plain form; sParseNumber
 * gives the same value faster for the common cell. */
inline uint32_t sParseNumberPlain(const char* p, size_t nLength) {
    const char* pEnd = p + nLength;
    const bool bNegative = nLength > 0 && *p == '-';
    p += bNegative;
    uint32_t dwValue = 0;
    for (; p < pEnd; ++p) {
        dwValue = dwValue * 10u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)) - 48);
    }
    return bNegative ? 0u - dwValue : dwValue;
}

/* The same value as sParseNumberPlain. When the digits after the sign are
 * one to eight plain decimal digits and eight bytes can be read from the
 * first of them inside the text (pLimit is its end; bRoom: the caller
 * knows they can), they are read as one word: each digit's byte less '0',
 * moved up so that the missing leading digits are zero bytes, then summed
 * in pairs, fours and eights. Any other cell takes the plain form. */
template <bool bRoom>
inline uint32_t sParseNumber(const char* p, size_t nLength, const char* pLimit) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    /* The byte at p is inside the text even for an empty cell, and the byte
     * behind a cell's string is always a zero byte (its end, or a NUL of
     * its own), so a "-" there is the first byte of a string of at least
     * one. The sign is taken without a branch. */
    size_t nNegative = static_cast<size_t>(*p == '-');
    /* Kept from being turned back into two paths: signs of real cells
     * follow no pattern that a branch could guess. */
    __asm__("" : "+r"(nNegative));
    const char* pDigits = p + nNegative;
    const size_t nDigits = nLength - nNegative;
    if (nDigits - 1 < 8 && (bRoom || pLimit - pDigits >= 8)) {
        uint64_t qwBytes;
        std::memcpy(&qwBytes, pDigits, 8);
        /* A byte below '0' wraps to 0xD0 or more, whatever it borrows from
         * the bytes behind it, so every byte is a digit only when each is
         * at most 9; bytes past the digits are shifted out first. */
        const uint64_t qwDigits = (qwBytes - 0x3030303030303030u) << (8 * (8 - nDigits));
        if ((((qwDigits + 0x7676767676767676u) | qwDigits) & 0x8080808080808080u) == 0) {
            uint64_t qwSum = qwDigits * 10 + (qwDigits >> 8);
            qwSum = (((qwSum & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32))) +
                     (((qwSum >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32)))) >>
                    32;
            const uint32_t dwNegative = 0u - static_cast<uint32_t>(nNegative);
            return (static_cast<uint32_t>(qwSum) ^ dwNegative) - dwNegative;
        }
    }
#else
    (void)pLimit;
#endif
    return sParseNumberPlain(p, nLength);
}

/* Copies nCount bytes with at most two moves of a fixed size each (the
 * second one overlapping the first) for the short strings most cells hold. */
inline void sCopyShort(uint8_t* pTo, const char* pFrom, size_t nCount) {
    if (nCount >= 8) {
        if (nCount > 16) {
            std::memcpy(pTo, pFrom, nCount);
            return;
        }
        std::memcpy(pTo, pFrom, 8);
        std::memcpy(pTo + nCount - 8, pFrom + nCount - 8, 8);
    } else if (nCount >= 4) {
        std::memcpy(pTo, pFrom, 4);
        std::memcpy(pTo + nCount - 4, pFrom + nCount - 4, 4);
    } else if (nCount) {
        pTo[0] = static_cast<uint8_t>(pFrom[0]);
        pTo[nCount >> 1] = static_cast<uint8_t>(pFrom[nCount >> 1]);
        pTo[nCount - 1] = static_cast<uint8_t>(pFrom[nCount - 1]);
    }
}

#if defined(__SSE2__)
/* The string of nKept bytes (fewer than 16 x nBlocks) stored as a field of
 * at least 16 x nBlocks bytes holds it: its first nKept bytes the cell's,
 * the next one zero, the rest as they were. Reads 16 x nBlocks bytes from
 * the cell, which the caller knows the text has. */
inline void sBlendString(uint8_t* pField, const char* szCell, size_t nKept, size_t nBlocks) {
    /* Read at 32 - nKept on, these give for each byte of the field whether
     * it lies before the string's end, and whether after it. */
    alignas(64) static constexpr uint8_t sgabBefore[64] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    alignas(64) static constexpr uint8_t sgabAfter[64] = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const size_t nFrom = 32 - nKept;
    for (size_t k = 0; k < nBlocks; ++k) {
        const __m128i xFromCell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sgabBefore + nFrom + 16 * k));
        const __m128i xAsItWas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sgabAfter + nFrom + 16 * k));
        auto* pxField = reinterpret_cast<__m128i*>(pField + 16 * k);
        const __m128i xCell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(szCell + 16 * k));
        const __m128i xField = _mm_loadu_si128(pxField);
        _mm_storeu_si128(pxField, _mm_or_si128(_mm_and_si128(xFromCell, xCell), _mm_and_si128(xAsItWas, xField)));
    }
}
#endif

/* The cells of a block of rows, at most this many at once (on the stack). */
constexpr uint32_t EXCEL_BLOCK_CELLS = 1024;
/* The most bytes read from a cell's start at once (two blocks of 16). */
constexpr size_t EXCEL_READ_AHEAD = 32;
/* Entries written past a row's cells by the unrolled loop of sRowEnds. */
constexpr uint32_t EXCEL_ENDS_SLACK = 8;

/* The LF bytes of the text's word nWord (its bytes 64 x nWord on), one bit
 * per byte; nothing past the text's nSize bytes is read. */
inline uint64_t sLineFeeds(const char* pBuffer, size_t nWord, size_t nSize) {
    const char* pWord = pBuffer + (nWord << 6);
    char acTail[64];
    if ((nWord << 6) + 64 > nSize) {
        const size_t nHave = nSize > (nWord << 6) ? nSize - (nWord << 6) : 0;
        std::memcpy(acTail, pWord, nHave);
        std::memset(acTail + nHave, 0, 64 - nHave);
        pWord = acTail;
    }
    uint64_t qwLFs = 0;
#if defined(__SSE2__)
    const __m128i xLF = _mm_set1_epi8(SYM_EOL);
    for (size_t k = 0; k < 4; ++k) {
        const __m128i xBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pWord + 16 * k));
        qwLFs |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(xBytes, xLF))))
                 << (16 * k);
    }
#else
    for (size_t i = 0; i < 64; ++i) {
        qwLFs |= pWord[i] == SYM_EOL ? uint64_t{1} << i : 0;
    }
#endif
    return qwLFs;
}

/* The cell ends of the row that starts at nStart into pnOut, in order, its
 * line end last; gives the position of that line end, or 0 when the row
 * holds more or fewer than nCells cells. A mark on an LF byte is a line end
 * (a tab's mark is on its zero byte), so the row runs up to the first such
 * mark; a counted row has one. Each word's marks are taken eight at a time
 * without a branch per mark; the entries this writes behind the row's
 * cells (at most EXCEL_ENDS_SLACK) mean nothing. */
inline size_t sRowEnds(const char* pBuffer, size_t nSize, const uint64_t* pqwEnds, size_t nStart, uint32_t nCells,
                       uint32_t* pnOut) {
    size_t nWord = nStart >> 6;
    uint64_t qwBits = pqwEnds[nWord] & (~uint64_t{0} << (nStart & 63));
    uint32_t nCount = 0;
    for (;;) {
        const uint64_t qwLines = qwBits ? qwBits & sLineFeeds(pBuffer, nWord, nSize) : 0;
        if (qwLines) {
            qwBits &= qwLines ^ (qwLines - 1); /* up to the line end */
        }
        const uint32_t nBits = sCountBits(qwBits);
        if (nCount + nBits > nCells) {
            return 0;
        }
        const uint32_t nBase = static_cast<uint32_t>(nWord << 6);
        uint32_t* pnTo = pnOut + nCount;
        for (uint32_t i = 0; i < nBits; i += 8, pnTo += 8) {
            for (uint32_t k = 0; k < 8; ++k) {
                /* The top bit keeps the count defined once the word is
                 * used up; such entries lie behind the count. */
                pnTo[k] = nBase + static_cast<uint32_t>(__builtin_ctzll(qwBits | (uint64_t{1} << 63)));
                qwBits &= qwBits - 1;
            }
        }
        nCount += nBits;
        if (qwLines) {
            return nCount == nCells ? (nWord << 6) + static_cast<size_t>(__builtin_ctzll(qwLines)) : 0;
        }
        qwBits = pqwEnds[++nWord];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define EXCEL_WIDE 1
#endif

#if defined(EXCEL_WIDE)
/* Whether the number columns take the wide form: four cells at once in the
 * machine's 256-bit vectors, where it has them. */
bool sWideDefault() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

}  // namespace

#if defined(EXCEL_WIDE)
bool gbExcelWide = sWideDefault();
#else
bool gbExcelWide = false;
#endif

namespace {

/* Where the next mark is looked for: the word of marks, its marks not
 * taken yet, and the word of the last counted row's line end. */
struct EXCEL_MARKS_STRUCT {
    size_t nWord;
    uint64_t qwBits;
    size_t nLastWord;
};

/* Entries that sTakeMarks may write past the marks it takes. */
constexpr uint32_t EXCEL_TAKE_SLACK = 64 + 8;

/* The next nCount marks (at least one) into pnOut, eight at a time without
 * a branch per mark, and whatever else of their last word, up to
 * EXCEL_TAKE_SLACK entries more, which mean nothing. Gives false when the
 * marks up to the last counted row's word are fewer. Each word's text is
 * asked for as its marks are taken, for the stores that read it. */
inline bool sTakeMarks(const uint64_t* pqwEnds, const char* pBuffer, EXCEL_MARKS_STRUCT& tMarks, uint32_t nCount,
                       uint32_t* pnOut) {
    uint32_t nHave = 0;
    for (;;) {
        __builtin_prefetch(pBuffer + (tMarks.nWord << 6));
        uint64_t qwBits = tMarks.qwBits;
        const uint32_t nBits = sCountBits(qwBits);
        const uint32_t nBase = static_cast<uint32_t>(tMarks.nWord << 6);
        uint32_t* pnTo = pnOut + nHave;
        for (uint32_t i = 0; i < nBits; i += 8, pnTo += 8) {
            for (uint32_t k = 0; k < 8; ++k) {
                pnTo[k] = nBase + static_cast<uint32_t>(__builtin_ctzll(qwBits | (uint64_t{1} << 63)));
                qwBits &= qwBits - 1;
            }
        }
        if (nHave + nBits >= nCount) {
            /* The word's marks behind the last one taken stay for later. */
            const uint32_t nLastBit = pnOut[nCount - 1] - nBase;
            tMarks.qwBits &= nLastBit == 63 ? 0 : ~uint64_t{0} << (nLastBit + 1);
            return true;
        }
        nHave += nBits;
        if (tMarks.nWord >= tMarks.nLastWord) {
            return false;
        }
        tMarks.qwBits = pqwEnds[++tMarks.nWord];
    }
}

#if defined(EXCEL_WIDE)
/* A number stored into a field of nBytes bytes. */
template <size_t nBytes>
inline void sStoreNumber(uint8_t* pTo, uint32_t dwValue) {
    if constexpr (nBytes == 4) {
        std::memcpy(pTo, &dwValue, 4);
    } else if constexpr (nBytes == 2) {
        const uint16_t wValue = static_cast<uint16_t>(dwValue);
        std::memcpy(pTo, &wValue, 2);
    } else {
        *pTo = static_cast<uint8_t>(dwValue);
    }
}

/* One cell of a number column as the narrow form stores it. */
template <size_t nBytes, bool bKeepEmpty>
void sStoreCellPlain(uint8_t* pField, const uint32_t* pnEnd, size_t nCut, const char* pBuffer, const char* pLimit) {
    const size_t nStart = static_cast<size_t>(pnEnd[0]) + 1;
    const size_t nLength = static_cast<size_t>(pnEnd[1]) + 1 - nCut - nStart;
    if (!bKeepEmpty || nLength) {
        sStoreNumber<nBytes>(pField, sParseNumber<true>(pBuffer + nStart, nLength, pLimit));
    }
}

/* Four rows of which not every cell is plain: the plain ones take their
 * value from the vector, the others the narrow form. */
template <size_t nBytes, bool bKeepEmpty>
__attribute__((target("avx2"), noinline)) void sStoreRowsPlain(uint32_t nPlain, __m256i xValue, uint8_t* pField,
                                                                size_t nSpan, const uint32_t* pnEnds,
                                                                uint32_t nStride, size_t nCut, const char* pBuffer,
                                                                const char* pLimit) {
    alignas(32) uint64_t aqwValues[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(aqwValues), xValue);
    for (uint32_t k = 0; k < 4; ++k) {
        if (nPlain >> k & 1) {
            sStoreNumber<nBytes>(pField + k * nSpan, static_cast<uint32_t>(aqwValues[k]));
        } else {
            sStoreCellPlain<nBytes, bKeepEmpty>(pField + k * nSpan, pnEnds + k * nStride, nCut, pBuffer, pLimit);
        }
    }
}

/* A number column of a block (see sStoreColumn), four rows at a time: the
 * cells' ends are gathered, eight bytes from each cell's start, and every
 * cell of one to eight bytes that is an optional "-" and plain digits (or
 * nothing) is converted in the vector: the digits' bytes less '0' moved up
 * so that the missing leading digits are zero bytes, then summed in pairs,
 * fours and eights. Any other cell takes sParseNumber, which gives the same
 * value, as do all rows of a block of fewer than four. The caller knows
 * that the text has room for eight bytes from every cell's start and that
 * every position fits in 31 bits. nBytes is the field's size; bKeepEmpty:
 * an empty cell leaves its field as it was. */
template <size_t nBytes, bool bKeepEmpty>
__attribute__((target("avx2"))) void sStoreNumbersWide(uint8_t* pField, size_t nSpan, const uint32_t* pnEnds,
                                                        uint32_t nStride, uint32_t nRows, size_t nCut,
                                                        const char* pBuffer, const char* pLimit) {
    const int nS = static_cast<int>(nStride);
    const __m128i xRowIndex = _mm_setr_epi32(0, nS, 2 * nS, 3 * nS);
    const __m128i xCut = _mm_set1_epi32(static_cast<int>(nCut));
    const __m128i xOne = _mm_set1_epi32(1);
    const __m256i xLowByte = _mm256_set1_epi64x(0xFF);
    const __m256i xMinus = _mm256_set1_epi64x('-');
    const __m256i xEight = _mm256_set1_epi64x(8);
    const __m256i xNine = _mm256_set1_epi64x(9);
    const __m256i xZeros = _mm256_set1_epi8('0');
    const __m256i xDigitMax = _mm256_set1_epi8(9);
    const __m256i xTensOnes = _mm256_set1_epi16(0x010A);           /* bytes 10, 1 */
    const __m256i xHundredsOnes = _mm256_set1_epi32(0x00010064);   /* words 100, 1 */
    const __m256i xTenThousand = _mm256_set1_epi64x(10000);
    auto sFour = [&](uint8_t* pField, const uint32_t* pnEnds) __attribute__((target("avx2"), always_inline)) {
        const __m128i xBefore = _mm_i32gather_epi32(reinterpret_cast<const int*>(pnEnds), xRowIndex, 4);
        const __m128i xEnd = _mm_i32gather_epi32(reinterpret_cast<const int*>(pnEnds + 1), xRowIndex, 4);
        const __m128i xStart = _mm_add_epi32(xBefore, xOne);
        const __m256i xLength = _mm256_cvtepu32_epi64(_mm_sub_epi32(_mm_sub_epi32(xEnd, xBefore), xCut));
        const __m256i xBytes = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(pBuffer), xStart, 1);
        /* All ones where the cell starts with "-". */
        const __m256i xNegative = _mm256_cmpeq_epi64(_mm256_and_si256(xBytes, xLowByte), xMinus);
        const __m256i xDigitCount = _mm256_add_epi64(xLength, xNegative);
        const __m256i xDigits = _mm256_sllv_epi64(
            _mm256_sub_epi8(_mm256_srlv_epi64(xBytes, _mm256_and_si256(xNegative, xEight)), xZeros),
            _mm256_slli_epi64(_mm256_sub_epi64(xEight, xDigitCount), 3));
        /* Every byte at most 9 (bytes below '0' wrap above it), and the
         * whole cell, sign included, within the eight bytes read. */
        const __m256i xPlain = _mm256_and_si256(
            _mm256_cmpeq_epi64(_mm256_cmpeq_epi8(_mm256_min_epu8(xDigits, xDigitMax), xDigits),
                               _mm256_set1_epi64x(-1)),
            _mm256_cmpgt_epi64(xNine, xLength));
        const __m256i xQuads = _mm256_madd_epi16(_mm256_maddubs_epi16(xDigits, xTensOnes), xHundredsOnes);
        __m256i xValue = _mm256_add_epi64(_mm256_mul_epu32(xQuads, xTenThousand), _mm256_srli_epi64(xQuads, 32));
        xValue = _mm256_sub_epi64(_mm256_xor_si256(xValue, xNegative), xNegative);
        uint32_t nPlain = static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(xPlain)));
        if constexpr (bKeepEmpty) {
            /* An empty cell counts as one that is not plain: its field is
             * left alone below. */
            nPlain &= ~static_cast<uint32_t>(
                _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(xLength, _mm256_setzero_si256()))));
        }
        const __m128i xLow = _mm256_castsi256_si128(xValue);
        const __m128i xHigh = _mm256_extracti128_si256(xValue, 1);
        if (nPlain == 0xF) {
            sStoreNumber<nBytes>(pField, static_cast<uint32_t>(_mm_cvtsi128_si32(xLow)));
            sStoreNumber<nBytes>(pField + nSpan, static_cast<uint32_t>(_mm_extract_epi32(xLow, 2)));
            sStoreNumber<nBytes>(pField + 2 * nSpan, static_cast<uint32_t>(_mm_cvtsi128_si32(xHigh)));
            sStoreNumber<nBytes>(pField + 3 * nSpan, static_cast<uint32_t>(_mm_extract_epi32(xHigh, 2)));
        } else {
            sStoreRowsPlain<nBytes, bKeepEmpty>(nPlain, xValue, pField, nSpan, pnEnds, nStride, nCut, pBuffer, pLimit);
        }
    };
    if (nRows >= 4) {
        uint32_t nRow = 0;
        for (; nRow + 4 <= nRows; nRow += 4) {
            sFour(pField + nRow * nSpan, pnEnds + nRow * nStride);
        }
        /* The rows left over are taken with the three before them: storing
         * a cell's field again stores the same value. */
        if (nRow < nRows) {
            sFour(pField + (nRows - 4) * nSpan, pnEnds + (nRows - 4) * nStride);
        }
        return;
    }
    for (uint32_t nRow = 0; nRow < nRows; ++nRow, pField += nSpan, pnEnds += nStride) {
        sStoreCellPlain<nBytes, bKeepEmpty>(pField, pnEnds, nCut, pBuffer, pLimit);
    }
}
#endif

/* Stores one column of a block of nRows rows into the records nSpan bytes
 * apart from pRecords. pnEnds points at the end before the column's cell
 * in the block's first row (the one before a row's first cell is the LF
 * of the row before it); the row's own end follows it, and the next row's
 * are nStride further on. bLast: the column is the row's last, whose end
 * is the LF behind its CR. The type is looked at once for the whole
 * column, so each loop below stores cells of one kind only. */
template <bool bRowNul, bool bRoom>
void sStoreColumn(const EXCEL_FIELD_STRUCT& tField, uint8_t* pRecords, size_t nSpan, const uint32_t* pnEnds,
                  uint32_t nStride, uint32_t nRows, bool bLast, const char* pBuffer, const char* pLimit) {
    /* The end before a cell, past the cell's start, and its CR. */
    const size_t nCut = bLast ? 2 : 1;
    /* Everything the loop reads is taken by value: a store through a byte
     * pointer could alias anything that is reached through a reference,
     * which would then be read again after every cell. */
    auto sEachCell = [=](auto&& fnStore) {
        uint8_t* pField = pRecords + tField.nOffset;
        const uint32_t* pnEnd = pnEnds;
        for (uint8_t* const pLast = pField + static_cast<size_t>(nRows) * nSpan; pField != pLast;
             pField += nSpan, pnEnd += nStride) {
            const size_t nStart = static_cast<size_t>(pnEnd[0]) + 1;
            const char* pCell = pBuffer + nStart;
            size_t nLength = static_cast<size_t>(pnEnd[1]) + 1 - nCut - nStart;
            if constexpr (bRowNul) {
                const void* pNul = std::memchr(pCell, 0, nLength);
                nLength = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - pCell) : nLength;
            }
            fnStore(pField, pCell, nLength);
        }
    };
#if defined(EXCEL_WIDE)
    /* The wide form wants the cells' own strings, room for eight bytes from
     * every start, and positions that fit its 32-bit signed indexes. */
    const bool bWide = !bRowNul && bRoom && gbExcelWide && pLimit - pBuffer <= 0x7FFFFFF0;
    uint8_t* const pFirstField = pRecords + tField.nOffset;
#endif
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7: {
            const size_t nMost = tField.nLength;
#if defined(__SSE2__)
            /* A field of 16 or 32 bytes or more takes a string shorter than
             * that as whole blocks of 16: each block of the field is read,
             * its bytes before the string's end replaced by the cell's, the
             * byte at the end cleared and those behind it written back as
             * they were, so that no branch turns on the string's length. */
            if (nMost >= 15) {
                const size_t nBlocks = nMost >= 31 ? 2 : 1;
                sEachCell([nMost, nBlocks, pLimit](uint8_t* pField, const char* szCell, size_t nLength) {
                    const size_t nKept = nLength < nMost ? nLength : nMost;
                    if (nKept < 16 * nBlocks && (bRoom || pLimit - szCell >= static_cast<ptrdiff_t>(16 * nBlocks))) {
                        sBlendString(pField, szCell, nKept, nBlocks);
                    } else {
                        sCopyShort(pField, szCell, nKept);
                        pField[nKept] = 0;
                    }
                });
                break;
            }
#endif
            sEachCell([nMost](uint8_t* pField, const char* szCell, size_t nLength) {
                const size_t nKept = nLength < nMost ? nLength : nMost;
                sCopyShort(pField, szCell, nKept);
                pField[nKept] = 0;
            });
            break;
        }
        case EXCEL_TYPE_DWORD:
        case 8:
#if defined(EXCEL_WIDE)
            if (bWide) {
                sStoreNumbersWide<4, false>(pFirstField, nSpan, pnEnds, nStride, nRows, nCut, pBuffer, pLimit);
                break;
            }
#endif
            sEachCell([pLimit](uint8_t* pField, const char* szCell, size_t nLength) {
                const uint32_t dwValue = sParseNumber<bRoom>(szCell, nLength, pLimit);
                std::memcpy(pField, &dwValue, sizeof(uint32_t));
            });
            break;
        case EXCEL_TYPE_WORD:
#if defined(EXCEL_WIDE)
            if (bWide) {
                sStoreNumbersWide<2, false>(pFirstField, nSpan, pnEnds, nStride, nRows, nCut, pBuffer, pLimit);
                break;
            }
#endif
            sEachCell([pLimit](uint8_t* pField, const char* szCell, size_t nLength) {
                const uint16_t wValue = static_cast<uint16_t>(sParseNumber<bRoom>(szCell, nLength, pLimit));
                std::memcpy(pField, &wValue, sizeof(uint16_t));
            });
            break;
        case EXCEL_TYPE_BYTE:
        case 6:
#if defined(EXCEL_WIDE)
            if (bWide) {
                sStoreNumbersWide<1, false>(pFirstField, nSpan, pnEnds, nStride, nRows, nCut, pBuffer, pLimit);
                break;
            }
#endif
            sEachCell([pLimit](uint8_t* pField, const char* szCell, size_t nLength) {
                *pField = static_cast<uint8_t>(sParseNumber<bRoom>(szCell, nLength, pLimit));
            });
            break;
        case EXCEL_TYPE_BYTE_OR:
#if defined(EXCEL_WIDE)
            if (bWide) {
                sStoreNumbersWide<1, true>(pFirstField, nSpan, pnEnds, nStride, nRows, nCut, pBuffer, pLimit);
                break;
            }
#endif
            sEachCell([pLimit](uint8_t* pField, const char* szCell, size_t nLength) {
                if (nLength) { /* an empty cell leaves the field as it was */
                    *pField = static_cast<uint8_t>(sParseNumber<bRoom>(szCell, nLength, pLimit));
                }
            });
            break;
        case EXCEL_TYPE_CODE:
            sEachCell([](uint8_t* pField, const char* szCell, size_t nLength) {
                for (size_t i = 0; i < 3; ++i) {
                    pField[i] = i < nLength ? static_cast<uint8_t>(szCell[i]) : ' ';
                }
                pField[3] = ' ';
            });
            break;
        default:
            break; /* a cell of no field is left alone */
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
    ptOpen->nSize = nSize;
    ptOpen->bRowNul = false;
    ptOpen->nLastLine = 0;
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

    file->nRowCount = sScanRows(ptOpen, static_cast<size_t>(data - pBuffer));
    return file;
}

uint32_t ExcelGetRowCount(EXCEL_FILE_STRUCT* file) { return file ? file->nRowCount : 0; }

}  // extern "C"

namespace {

/* ExcelFillRecords; with bClear, each block of records is zeroed first,
 * just before its fields are stored (all of them up front when records
 * overlap). */
void sFillRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords, int32_t nMemHgt,
                  int32_t nMemSpan, bool bClear) {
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

    /* The rows, a block of them at a time. First each row's end is taken
     * from the line marks and its cell ends from the cell marks between its
     * start and that end: exactly as many as the header has cells, else the
     * row's cells do not match the header. Then the block is stored a
     * column at a time, and the missing columns row by row. Each row's
     * fields are still stored in column order; rows are stored apart only
     * when no field reaches past its record into the next one, else a block
     * is one row. */
    const EXCEL_OPEN_FILE_STRUCT* ptOpen = reinterpret_cast<const EXCEL_OPEN_FILE_STRUCT*>(file);
    const size_t nSize = ptOpen->nSize;
    const char* const pLimit = pBuffer + nSize;
    const bool bRowNul = ptOpen->bRowNul;
    const size_t nSpan = static_cast<size_t>(nMemSpan);
    bool bRecordsApart = true;
    for (uint32_t n = 0; n < nColumns; ++n) {
        bRecordsApart = bRecordsApart && atColumns[n].nOffset + size_t{ExcelFieldSize(atColumns[n])} <= nSpan;
    }
    const uint32_t nCellCount = file->nCellCount;
    const uint32_t nBlockRows = bRecordsApart ? EXCEL_BLOCK_CELLS / nCellCount : 1;
    /* The end before the block's first cell, then every cell's end. */
    uint32_t anEnds[1 + EXCEL_BLOCK_CELLS + EXCEL_TAKE_SLACK];
    static_assert(EXCEL_TAKE_SLACK >= EXCEL_ENDS_SLACK);

    const uint32_t nRows = file->nRowCount < static_cast<uint32_t>(nMemHgt)
                               ? file->nRowCount
                               : static_cast<uint32_t>(nMemHgt);
    if (bClear && !bRecordsApart) {
        std::memset(pRecords, 0, static_cast<size_t>(nRows) * nSpan);
    }
    size_t nPos = static_cast<size_t>(file->pFirstRow - pBuffer);
    const bool bAllRows = nRows == file->nRowCount;
    EXCEL_MARKS_STRUCT tMarks{nPos >> 6, pqwEnds[nPos >> 6] & (~uint64_t{0} << (nPos & 63)), ptOpen->nLastLine >> 6};
    for (uint32_t nFirstRow = 0; nFirstRow < nRows; nFirstRow += nBlockRows) {
        const uint32_t nBlock = nRows - nFirstRow < nBlockRows ? nRows - nFirstRow : nBlockRows;
        uint8_t* pBlockRecords = static_cast<uint8_t*>(pRecords) + static_cast<size_t>(nFirstRow) * nSpan;
        if (bClear && bRecordsApart) {
            std::memset(pBlockRecords, 0, static_cast<size_t>(nBlock) * nSpan);
        }
        anEnds[0] = static_cast<uint32_t>(nPos - 1);
        /* The records are written a column at a time below, so each is
         * asked for now. */
        for (size_t nLine = 0; nLine < static_cast<size_t>(nBlock) * nSpan; nLine += 64) {
            __builtin_prefetch(pBlockRecords + nLine, 1);
        }
        if (bAllRows) {
            /* Every row of the table: the block's marks are taken in one
             * go, a header's count of them for each row, and only each
             * row's last one is looked at, which must be a line end. That
             * is enough once the last row's last mark is the last counted
             * row's line end: then the rows' last marks are all of the
             * line ends up to it, one after another, and every other mark
             * is a tab. */
TOVIK_ASSERT_TEXT(sTakeMarks(pqwEnds, pBuffer, tMarks, nBlock * nCellCount, anEnds + 1),
                              "*data == SYM_EOL");
            bool bLinesEnd = true;
            for (uint32_t nRow = 1; nRow <= nBlock; ++nRow) {
                bLinesEnd &= pBuffer[anEnds[nRow * nCellCount]] == SYM_EOL;
            }
            TOVIK_ASSERT_TEXT(bLinesEnd, "*data == SYM_EOL");
            nPos = static_cast<size_t>(anEnds[nBlock * nCellCount]) + 1;
            TOVIK_ASSERT_TEXT(nFirstRow + nBlock < nRows || nPos - 1 == ptOpen->nLastLine, "*data == SYM_EOL");
        } else {
            /* Only the first rows: each row's end is found by itself. */
            for (uint32_t nRow = 0; nRow < nBlock; ++nRow) {
                const size_t nEnd =
                    sRowEnds(pBuffer, nSize, pqwEnds, nPos, nCellCount, anEnds + 1 + nRow * nCellCount);
                TOVIK_ASSERT_TEXT(nEnd != 0, "*data == SYM_EOL");
                nPos = nEnd + 1;
            }
        }
        /* The forms are chosen once per block, not per cell: whether the
         * cells' strings need looking for, and whether the text has room
         * behind the block's last line end for the wide reads of a number
         * or short string in any of its cells. */
        const bool bRoom = nPos + EXCEL_READ_AHEAD <= nSize;
        auto* const pfnStore = bRowNul ? (bRoom ? sStoreColumn<true, true> : sStoreColumn<true, false>)
                                       : (bRoom ? sStoreColumn<false, true> : sStoreColumn<false, false>);
        for (uint32_t nCell = 0; nCell < nCellCount; ++nCell) {
            pfnStore(atColumns[nCell], pBlockRecords, nSpan, anEnds + nCell, nCellCount, nBlock,
                     nCell == nCellCount - 1, pBuffer, pLimit);
        }
        if (nColumns > nCellCount) {
            for (uint32_t nRow = 0; nRow < nBlock; ++nRow) {
                for (uint32_t n = nCellCount; n < nColumns; ++n) {
                    sStoreMissing(pBlockRecords + static_cast<size_t>(nRow) * nSpan, atColumns[n]);
                }
            }
        }
    }
}

}  // namespace

extern "C" {

void ExcelFillRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords,
                      int32_t nMemHgt, int32_t nMemSpan) {
    sFillRecords(file, ptFields, pRecords, nMemHgt, nMemSpan, false);
}

void ExcelFillClearedRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords,
                             int32_t nMemHgt, int32_t nMemSpan) {
    sFillRecords(file, ptFields, pRecords, nMemHgt, nMemSpan, true);
}

void ExcelClose(EXCEL_FILE_STRUCT* file) {
    if (!file) {
        return;
    }
    sFreeBuffer(file->pBuffer);
    TovikPoolFree(nullptr, reinterpret_cast<EXCEL_OPEN_FILE_STRUCT*>(file), sgszSourceFile, __LINE__, 0);
}

}  // extern "C"
