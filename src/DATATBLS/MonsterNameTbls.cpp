/* The unique-name word lists, treasure classes, monster item percentages
 * and superuniques. */
#include <array>
#include <cstddef>
#include <cstring>

#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/MonsterTblsInternal.h"
#include "Excel/Excel.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "RANDOM/Random.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\MonsterNameTbls";

using N = UNIQUE_NAME_STRUCT;
// One Name column plus the numbered MonType columns, which start at 1 and step one byte through
// bMonType. wszName has no column: the load fills it afterwards from the Name key.
constexpr auto sgtUniqueNameFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Name", N, szName),
    ExcelNumberedFields<"MonType", 1, UNIQUE_NAME_MONTYPES>(EXCEL_TYPE_BYTE, 0, offsetof(N, bMonType), 1));
// 37 columns are Name and 36 MonType entries, so UNIQUE_NAME_MONTYPES has to be 36; the extra
// entry closes the list.
static_assert(sgtUniqueNameFields.size() == 37 + 1);
static_assert(ExcelFindUnsoundField(sgtUniqueNameFields.data(), sizeof(UNIQUE_NAME_STRUCT)) == -1);

using T = TREASURE_CLASS_STRUCT;
// The step of 4 matches the width of a dwCode entry: Code1 goes to the start of the array and
// Code3 to 8 bytes after it. NumCodes and 30 codes make the 31 columns asserted below.
constexpr auto sgtTreasureClassFields = ExcelFieldList(
    EXCEL_FIELD("NumCodes", EXCEL_TYPE_BYTE, 0, T, bNumCodes),
    ExcelNumberedFields<"Code", 1, TREASURE_CLASS_CODES>(EXCEL_TYPE_CODE, 0, offsetof(T, dwCode), 4));
static_assert(sgtTreasureClassFields.size() == 31 + 1);
static_assert(ExcelFindUnsoundField(sgtTreasureClassFields.data(), sizeof(TREASURE_CLASS_STRUCT)) == -1);

using P = MON_ITEM_PERCENT_STRUCT;
constexpr auto sgtMonItemPercentFields = ExcelFieldList(
    EXCEL_FIELD("HeartPercent", EXCEL_TYPE_BYTE, 0, P, bHeartPercent),
    EXCEL_FIELD("BodyPartPercent", EXCEL_TYPE_BYTE, 0, P, bBodyPartPercent),
    EXCEL_FIELD("TreasureClassPercent", EXCEL_TYPE_BYTE, 0, P, bTreasureClassPercent),
    EXCEL_FIELD("ComponentPercent", EXCEL_TYPE_BYTE, 0, P, bComponentPercent));
// Four one-byte columns fill the record exactly, leaving no padding.
static_assert(sizeof(MON_ITEM_PERCENT_STRUCT) == 4);

using S = SUPER_UNIQUE_STRUCT;
// wszName is absent here because it is not read from the file; DataTablesLoadSuperUniques looks it
// up from Name after compiling.
constexpr auto sgtSuperUniqueFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Name", S, szName), EXCEL_FIELD("Class", EXCEL_TYPE_DWORD, 0, S, nClass),
    EXCEL_FIELD("Mod1", EXCEL_TYPE_DWORD, 0, S, nMod1), EXCEL_FIELD("Mod2", EXCEL_TYPE_DWORD, 0, S, nMod2),
    EXCEL_FIELD("Mod3", EXCEL_TYPE_DWORD, 0, S, nMod3), EXCEL_FIELD("MinGrp", EXCEL_TYPE_DWORD, 0, S, nMinGrp),
    EXCEL_FIELD("MaxGrp", EXCEL_TYPE_DWORD, 0, S, nMaxGrp));
static_assert(ExcelFindUnsoundField(sgtSuperUniqueFields.data(), sizeof(SUPER_UNIQUE_STRUCT)) == -1);

// The four word lists share one layout, so the load, pick and free helpers work on whichever
// description they are given. They start zeroed, which sPickWord treats as an empty list.
UNIQUE_NAME_DESC_STRUCT sgtUniqueTitleDesc;
UNIQUE_NAME_DESC_STRUCT sgtUniquePrefixDesc;
UNIQUE_NAME_DESC_STRUCT sgtUniqueSuffixDesc;
UNIQUE_NAME_DESC_STRUCT sgtUniqueAppellationDesc;
TREASURE_CLASS_DESC_STRUCT sgtTreasureClassDataTblDesc;
MON_ITEM_PERCENT_DESC_STRUCT sgtMonItemPercentDataTblDesc;
SUPER_UNIQUE_STRUCT* sgptSuperUniques = nullptr;

// Compiles one text table into an array of RECORD and reports the row count through pnCount. The
// row size comes from RECORD but the offsets come from atFields, and nothing ties the two
// together, so the caller must pass the column list built for that same record. The returned rows
// are released with DataTablesFreeTable.
template <typename RECORD, size_t NFIELDS>
RECORD* sCompile(const std::array<EXCEL_FIELD_STRUCT, NFIELDS>& atFields, void* pBuffer, uint32_t dwSize,
                 int32_t* pnCount) {
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(atFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(RECORD)));
    *pnCount = static_cast<int32_t>(nRows);
    return static_cast<RECORD*>(pTable);
}

/* The whole field is cleared, then at most 59 characters are copied so
 * that the word always ends in a terminator. */
void sLocalize(char16_t* pwszDest, const char* szKey) {
    std::memset(pwszDest, 0, MONSTER_NAME_CHARS * sizeof(char16_t));
    Unicode::strncpy(pwszDest, QuorlLangGetStringByKey(szKey), MONSTER_NAME_CHARS);
}

// Any number other than the title, prefix and suffix ones selects the appellation list, so the
// result is never null.
UNIQUE_NAME_DESC_STRUCT* sUniqueNameList(int32_t nList) {
    switch (nList) {
        case UNIQUE_NAME_LIST_TITLE:
            return &sgtUniqueTitleDesc;
        case UNIQUE_NAME_LIST_PREFIX:
            return &sgtUniquePrefixDesc;
        case UNIQUE_NAME_LIST_SUFFIX:
            return &sgtUniqueSuffixDesc;
        default:
            return &sgtUniqueAppellationDesc;
    }
}

/* One draw on the unit's seed with the row count; an empty or freed list
 * answers an empty word without drawing. */
const char16_t* sPickWord(UNIT_STRUCT* hUnit, const UNIQUE_NAME_DESC_STRUCT& tList) {
    TOVIK_ASSERT(hUnit);
    // The pointer is tested as well as the count because sFreeList clears only the pointer and
    // leaves the old count standing.
    if (tList.nCount <= 0 || !tList.ptNames) {
        return u"";
    }
    // The draw advances the unit's own seed, so each pick changes what later draws on that unit
    // give. Adding, dropping or reordering calls shifts every later result from the seed.
    uint32_t r = RandomNumber(&hUnit->tSeed, tList.nCount);
    return tList.ptNames[r].wszName;
}

void sFreeList(UNIQUE_NAME_DESC_STRUCT* ptList) {
    if (ptList->ptNames) {
        DataTablesFreeTable(ptList->ptNames);
        // Clearing the pointer lets a second free skip this list and makes sPickWord answer the
        // empty word.
        ptList->ptNames = nullptr;
    }
}

}  // namespace

// Covers the four word lists and the superuniques only; treasure classes and item percentages have
// free functions of their own.
void DataTablesFreeMonsterNameTables(void) {
    sFreeList(&sgtUniqueTitleDesc);
    sFreeList(&sgtUniquePrefixDesc);
    sFreeList(&sgtUniqueSuffixDesc);
    sFreeList(&sgtUniqueAppellationDesc);
    if (sgptSuperUniques) {
        DataTablesFreeTable(sgptSuperUniques);
        sgptSuperUniques = nullptr;
    }
}

extern "C" {

void DataTablesLoadUniqueNames(void* pBuffer, uint32_t dwSize, int32_t nList) {
    UNIQUE_NAME_DESC_STRUCT* ptList = sUniqueNameList(nList);
    // The compile sets nCount as well as the rows, so it has to come before the loop that walks
    // them.
    ptList->ptNames = sCompile<UNIQUE_NAME_STRUCT>(sgtUniqueNameFields, pBuffer, dwSize, &ptList->nCount);
    for (int32_t i = 0; i < ptList->nCount; ++i) {
        UNIQUE_NAME_STRUCT* ptName = &ptList->ptNames[i];
        // A row with a blank Name is not looked up, but it stays in the list and still counts
        // towards the range of the random draw.
        if (ptName->szName[0] != '\0') {
            sLocalize(ptName->wszName, ptName->szName);
        }
    }
}

void DataTablesLoadTreasureClasses(void* pBuffer, uint32_t dwSize) {
    sgtTreasureClassDataTblDesc.ptTreasureClass = sCompile<TREASURE_CLASS_STRUCT>(
        sgtTreasureClassFields, pBuffer, dwSize, &sgtTreasureClassDataTblDesc.nCount);
}

void DataTablesLoadMonItemPercent(void* pBuffer, uint32_t dwSize) {
    sgtMonItemPercentDataTblDesc.ptPercent = sCompile<MON_ITEM_PERCENT_STRUCT>(
        sgtMonItemPercentFields, pBuffer, dwSize, &sgtMonItemPercentDataTblDesc.nCount);
}

void DataTablesLoadSuperUniques(void* pBuffer, uint32_t dwSize) {
    int32_t nCount = 0; /* not kept */
    sgptSuperUniques = sCompile<SUPER_UNIQUE_STRUCT>(sgtSuperUniqueFields, pBuffer, dwSize, &nCount);
    for (int32_t i = 0; i < nCount; ++i) {
        // Names are resolved once, during the load, so the string lookup must be ready by then.
        sLocalize(sgptSuperUniques[i].wszName, sgptSuperUniques[i].szName);
    }
}

void DataTablesFreeTreasureClasses(void) {
    DataTablesFreeTable(sgtTreasureClassDataTblDesc.ptTreasureClass);
    sgtTreasureClassDataTblDesc.ptTreasureClass = nullptr;
}

void DataTablesFreeMonItemPercent(void) {
    DataTablesFreeTable(sgtMonItemPercentDataTblDesc.ptPercent);
    sgtMonItemPercentDataTblDesc.ptPercent = nullptr;
}

const char16_t* DataTablesGetRandomUniqueTitle(UNIT_STRUCT* hUnit) { return sPickWord(hUnit, sgtUniqueTitleDesc); }
const char16_t* DataTablesGetRandomUniquePrefix(UNIT_STRUCT* hUnit) { return sPickWord(hUnit, sgtUniquePrefixDesc); }
const char16_t* DataTablesGetRandomUniqueSuffix(UNIT_STRUCT* hUnit) { return sPickWord(hUnit, sgtUniqueSuffixDesc); }
const char16_t* DataTablesGetRandomUniqueAppellation(UNIT_STRUCT* hUnit) {
    return sPickWord(hUnit, sgtUniqueAppellationDesc);
}

// Returns the address of the static description itself, so the pointer stays valid across a load
// or free while its contents change.
TREASURE_CLASS_DESC_STRUCT* DataTablesGetTreasureClassDesc(void) { return &sgtTreasureClassDataTblDesc; }

TREASURE_CLASS_STRUCT* DataTablesGetTreasureClass(int32_t nIndex) {
    // A missing table is fatal, whereas a bad index only gives null. With 3 rows loaded, index 2
    // is the last row and index 3 gives null.
    TOVIK_ASSERT_TEXT(sgtTreasureClassDataTblDesc.ptTreasureClass, "sgtTreasureClassDataTblDesc.ptTreasureClass");
    if (nIndex < 0 || nIndex >= sgtTreasureClassDataTblDesc.nCount) {
        return nullptr;
    }
    return &sgtTreasureClassDataTblDesc.ptTreasureClass[nIndex];
}

MON_ITEM_PERCENT_DESC_STRUCT* DataTablesGetMonItemPercentDesc(void) { return &sgtMonItemPercentDataTblDesc; }

// Follows the same two steps as DataTablesGetTreasureClass: the assertion on the table comes
// first, then null for an index outside the loaded rows.
MON_ITEM_PERCENT_STRUCT* DataTablesGetMonItemPercent(int32_t nIndex) {
    TOVIK_ASSERT_TEXT(sgtMonItemPercentDataTblDesc.ptPercent, "sgtMonItemPercentDataTblDesc.ptPercent");
    if (nIndex < 0 || nIndex >= sgtMonItemPercentDataTblDesc.nCount) {
        return nullptr;
    }
    return &sgtMonItemPercentDataTblDesc.ptPercent[nIndex];
}

SUPER_UNIQUE_STRUCT* DataTablesGetSuperUnique(int32_t nIndex) { return &sgptSuperUniques[nIndex]; }

}  // extern "C"

// These four hand out the constant column lists, each ended by its closing entry, so a caller can
// walk one without knowing its length.
const EXCEL_FIELD_STRUCT* DataTablesGetUniqueNameFields() { return sgtUniqueNameFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetTreasureClassFields() { return sgtTreasureClassFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetMonItemPercentFields() { return sgtMonItemPercentFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetSuperUniqueFields() { return sgtSuperUniqueFields.data(); }
