/*
 * The text-table reader: tab-separated tables, loaded whole into memory,
 * turned into arrays of fixed-size records under a list of column
 * descriptors.
 *
 * The format: cells separated by tab, lines ended by CR LF, the first line
 * the header of column names. Data rows run up to the first row whose first
 * cell is "Expansion" (compared like every name, ignoring ASCII case); a last
 * line without CR LF is not a row. Every row has exactly the header's cell
 * count. There is no quoting. Only CR LF ends a line (an LF alone is a byte
 * of its cell) and only a tab ends a cell (a NUL byte inside a cell ends the
 * cell's string, whose value the cell then has). Parsing works in place:
 * every tab and CR of the scanned lines becomes a zero byte, so each cell is
 * a zero-terminated string inside the buffer; the LF of each line end stays.
 *
 * A malformed file ends the process through a fatal assertion.
 */
#ifndef QUORL_EXCEL_EXCEL_H
#define QUORL_EXCEL_EXCEL_H

#include <stddef.h>
#include <stdint.h>

/* Column types. 6 to 8 are stored as 4, 1 and 2. */
#define EXCEL_TYPE_END 0 /* ends a descriptor list */
#define EXCEL_TYPE_STRING 1
#define EXCEL_TYPE_DWORD 2
#define EXCEL_TYPE_WORD 3
#define EXCEL_TYPE_BYTE 4
#define EXCEL_TYPE_BYTE_OR 5
#define EXCEL_TYPE_CODE 9

/* Most header cells, and most descriptors in one list. */
#define EXCELMAXCELLS 256
/* The byte that must follow the last cell of a row (the LF of CR LF). */
#define SYM_EOL '\n'

#ifdef __cplusplus
extern "C" {
#endif

/* An open table. Only ExcelOpen makes one: it keeps where the cells end
 * behind these fields. */
typedef struct EXCEL_FILE_STRUCT {
    char* pBuffer;       /* the text, header line first; owned by the handle */
    char* pFirstRow;     /* the first data row */
    uint32_t nRowCount;  /* data rows */
    uint32_t nCellCount; /* header cells */
} EXCEL_FILE_STRUCT;

/* One column descriptor. A list ends with the first descriptor whose nType
 * is 0 (by custom {"end", 0, 0, 0}) and holds at most 256 before it. */
typedef struct EXCEL_FIELD_STRUCT {
    const char* szName; /* the header cell it matches */
    int32_t nType;      /* EXCEL_TYPE_* */
    /* String types: most characters kept (the field holds nLength + 1
     * bytes). EXCEL_TYPE_BYTE_OR: the size of its group, which is that many
     * consecutive descriptors of that type. Otherwise 0. */
    uint32_t nLength;
    uint32_t nOffset; /* byte offset of the field in the record */
} EXCEL_FIELD_STRUCT;

/* Parses the header and counts the rows of pBuffer (nSize bytes of text).
 * Takes the buffer over, which must come from TovikAlloc: ExcelClose frees
 * it, and so does ExcelOpen itself when it gives no handle (no CR LF after
 * the header, or nothing after it). */
EXCEL_FILE_STRUCT* ExcelOpen(char* pBuffer, uint32_t nSize);
/* The handle's row count; 0 for no handle. */
uint32_t ExcelGetRowCount(EXCEL_FILE_STRUCT* file);
/* Stores the rows into pRecords, row r at r x nMemSpan bytes: the first
 * nMemHgt rows at most, so the array needs min(rows, nMemHgt) records.
 * Fields of columns that the file lacks are cleared on every row. */
void ExcelFillRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords,
                      int32_t nMemHgt, int32_t nMemSpan);
/* ExcelFillRecords into records whose bytes need not be zero yet: each
 * record it fills is zeroed first, so they end as zeroed records filled
 * would. (The library's own table compile uses it: it clears each block of
 * records while that block is at hand, instead of the whole array in a
 * pass of its own.) */
void ExcelFillClearedRecords(EXCEL_FILE_STRUCT* file, const EXCEL_FIELD_STRUCT* ptFields, void* pRecords,
                             int32_t nMemHgt, int32_t nMemSpan);
/* Frees the text buffer, then the handle. */
void ExcelClose(EXCEL_FILE_STRUCT* file);

#ifdef __cplusplus
}

/* ------------------------------------------------------------------------ */
/* Building descriptor lists                                                */
/* ------------------------------------------------------------------------ */

#include <array>

/* One descriptor for a member of a record. The string form sizes nLength by
 * the member (a char array holds nLength characters and the zero). */
#define EXCEL_FIELD(szName, nType, nLength, RECORD, member) \
    EXCEL_FIELD_STRUCT { (szName), (nType), (nLength), offsetof(RECORD, member) }
#define EXCEL_FIELD_STRING(szName, RECORD, member) \
    EXCEL_FIELD(szName, EXCEL_TYPE_STRING, sizeof(RECORD::member) - 1, RECORD, member)
#define EXCEL_FIELD_END \
    EXCEL_FIELD_STRUCT { "end", EXCEL_TYPE_END, 0, 0 }

/* A column name known at compile time, as a template argument. */
template <size_t N>
struct EXCEL_NAME_TEXT_STRUCT {
    char szText[N];
    constexpr EXCEL_NAME_TEXT_STRUCT(const char (&szFrom)[N]) : szText{} {
        for (size_t i = 0; i < N; ++i) {
            szText[i] = szFrom[i];
        }
    }
};

/* The names Prefix + n + Suffix for n = nFirst .. nFirst + nCount - 1, kept
 * in static storage so that descriptors can point at them. */
template <EXCEL_NAME_TEXT_STRUCT Prefix, int nFirst, int nCount, EXCEL_NAME_TEXT_STRUCT Suffix>
struct EXCEL_NUMBERED_NAMES_STRUCT {
    static constexpr size_t NAME_SIZE = sizeof(Prefix.szText) + sizeof(Suffix.szText) + 11;
    char aszNames[nCount][NAME_SIZE];
};

template <EXCEL_NAME_TEXT_STRUCT Prefix, int nFirst, int nCount, EXCEL_NAME_TEXT_STRUCT Suffix>
constexpr EXCEL_NUMBERED_NAMES_STRUCT<Prefix, nFirst, nCount, Suffix> ExcelMakeNumberedNames() {
    EXCEL_NUMBERED_NAMES_STRUCT<Prefix, nFirst, nCount, Suffix> tNames{};
    for (int i = 0; i < nCount; ++i) {
        char* szOut = tNames.aszNames[i];
        size_t nPos = 0;
        for (size_t k = 0; Prefix.szText[k]; ++k) {
            szOut[nPos++] = Prefix.szText[k];
        }
        long long nValue = static_cast<long long>(nFirst) + i;
        if (nValue < 0) {
            szOut[nPos++] = '-';
            nValue = -nValue;
        }
        char szDigits[12] = {};
        int nDigits = 0;
        do {
            szDigits[nDigits++] = static_cast<char>('0' + nValue % 10);
            nValue /= 10;
        } while (nValue);
        while (nDigits) {
            szOut[nPos++] = szDigits[--nDigits];
        }
        for (size_t k = 0; Suffix.szText[k]; ++k) {
            szOut[nPos++] = Suffix.szText[k];
        }
    }
    return tNames;
}

template <EXCEL_NAME_TEXT_STRUCT Prefix, int nFirst, int nCount, EXCEL_NAME_TEXT_STRUCT Suffix>
inline constexpr EXCEL_NUMBERED_NAMES_STRUCT<Prefix, nFirst, nCount, Suffix> gtExcelNumberedNames =
    ExcelMakeNumberedNames<Prefix, nFirst, nCount, Suffix>();

/* Descriptors for a run of numbered columns, such as "item1" .. "item15"
 * (ExcelNumberedFields<"item", 1, 15>) or "mod1code" .. "mod3code"
 * (ExcelNumberedFields<"mod", 1, 3, "code">): column i goes to
 * nOffset + i x nStride. */
template <EXCEL_NAME_TEXT_STRUCT Prefix, int nFirst, int nCount, EXCEL_NAME_TEXT_STRUCT Suffix = "">
constexpr std::array<EXCEL_FIELD_STRUCT, nCount> ExcelNumberedFields(int32_t nType,
                                                                     uint32_t nLength,
                                                                     uint32_t nOffset,
                                                                     uint32_t nStride) {
    std::array<EXCEL_FIELD_STRUCT, nCount> atFields{};
    for (int i = 0; i < nCount; ++i) {
        atFields[i] =
            EXCEL_FIELD_STRUCT{gtExcelNumberedNames<Prefix, nFirst, nCount, Suffix>.aszNames[i],
                               nType, nLength, nOffset + static_cast<uint32_t>(i) * nStride};
    }
    return atFields;
}

template <typename PART>
struct EXCEL_PART_SIZE_STRUCT {
    static constexpr size_t N = 1; /* one EXCEL_FIELD_STRUCT */
};
template <size_t M>
struct EXCEL_PART_SIZE_STRUCT<std::array<EXCEL_FIELD_STRUCT, M>> {
    static constexpr size_t N = M;
};
template <size_t N>
constexpr void ExcelAppendPart(std::array<EXCEL_FIELD_STRUCT, N>& atList, size_t& nPos,
                               const EXCEL_FIELD_STRUCT& tField) {
    atList[nPos++] = tField;
}
template <size_t N, size_t M>
constexpr void ExcelAppendPart(std::array<EXCEL_FIELD_STRUCT, N>& atList, size_t& nPos,
                               const std::array<EXCEL_FIELD_STRUCT, M>& atPart) {
    for (const EXCEL_FIELD_STRUCT& tField : atPart) {
        atList[nPos++] = tField;
    }
}

/* A whole list from single descriptors and runs, with the end descriptor
 * appended: constexpr auto sgtFields = ExcelFieldList(EXCEL_FIELD(...), ...);
 * pass sgtFields.data() to the reader. */
template <typename... PARTS>
constexpr auto ExcelFieldList(const PARTS&... tParts) {
    constexpr size_t N = (size_t{1} + ... + EXCEL_PART_SIZE_STRUCT<PARTS>::N);
    std::array<EXCEL_FIELD_STRUCT, N> atList{};
    size_t nPos = 0;
    (ExcelAppendPart(atList, nPos, tParts), ...);
    atList[nPos] = EXCEL_FIELD_END;
    return atList;
}

/* Bytes a descriptor's field takes in the record; 0 for an unknown type. */
constexpr uint32_t ExcelFieldSize(const EXCEL_FIELD_STRUCT& tField) {
    switch (tField.nType) {
        case EXCEL_TYPE_STRING:
        case 7:
            return tField.nLength + 1;
        case EXCEL_TYPE_DWORD:
        case 8:
        case EXCEL_TYPE_CODE:
            return 4;
        case EXCEL_TYPE_WORD:
            return 2;
        case EXCEL_TYPE_BYTE:
        case EXCEL_TYPE_BYTE_OR:
        case 6:
            return 1;
        default:
            return 0;
    }
}

/* A check for lists, meant for static_assert or a debug test: the index of
 * the first descriptor that has an unknown type, a field not wholly inside a
 * record of nRecordSize bytes, a name that an earlier descriptor already has
 * (ignoring ASCII case, as the reader does), or an incomplete
 * EXCEL_TYPE_BYTE_OR group; EXCELMAXCELLS when the list is too long; -1 when
 * the list is sound. */
constexpr int ExcelFindUnsoundField(const EXCEL_FIELD_STRUCT* ptFields, size_t nRecordSize) {
    auto sUpper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    auto sSameName = [&](const char* szA, const char* szB) {
        for (;; ++szA, ++szB) {
            if (sUpper(*szA) != sUpper(*szB)) {
                return false;
            }
            if (!*szA) {
                return true;
            }
        }
    };
    uint32_t nGroupLeft = 0;
    int nGroupStart = -1;
    for (int i = 0; ptFields[i].nType != EXCEL_TYPE_END; ++i) {
        const EXCEL_FIELD_STRUCT& tField = ptFields[i];
        if (i >= EXCELMAXCELLS) {
            return EXCELMAXCELLS;
        }
        uint32_t nSize = ExcelFieldSize(tField);
        if (nSize == 0 || !tField.szName || tField.nOffset > nRecordSize ||
            nSize > nRecordSize - tField.nOffset) {
            return i;
        }
        for (int k = 0; k < i; ++k) {
            if (sSameName(ptFields[k].szName, tField.szName)) {
                return i;
            }
        }
        if (nGroupLeft > 0) {
            if (tField.nType != EXCEL_TYPE_BYTE_OR) {
                return i;
            }
            --nGroupLeft;
        } else if (tField.nType == EXCEL_TYPE_BYTE_OR && tField.nLength > 1) {
            nGroupLeft = tField.nLength - 1;
            nGroupStart = i;
        }
    }
    return nGroupLeft > 0 ? nGroupStart : -1;
}

#endif /* __cplusplus */

#endif
