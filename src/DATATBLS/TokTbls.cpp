/* The token tables: type and mode rows of players, monsters and objects,
 * components and armour classes. */
#include "DATATBLS/TokTbls.h"

#include <cstddef>
#include <cstring>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

// Turns the token text tables into rows and answers lookups by index. For players, monsters and
// objects, a type file and a mode file are compiled separately, then copied into one block, with
// the types in front; a descriptor and a separate type count mark where the modes begin. Component
// and armour rows stay in the table that the compile step returned, so they are released
// differently from the merged blocks. All of this is file-level state that the load calls fill,
// the getters read and the free call resets.
constexpr const char* sgszSourceFile = "DATATBLS\\TokTbls";

using K = TOKEN_STATS_STRUCT;

/* Direction columns are of type 6, stored as bytes. */
constexpr int32_t TOKEN_TYPE_DIRECTION = 6;

// Adds the mode number to the offset of the byte array, so each column fills one element: "NU_Dir"
// with 1 goes to bDirections[1], and "RN_Dir" with 15 to the last one.
#define TOKEN_DIR(szName, nMode) \
    EXCEL_FIELD_STRUCT { (szName), TOKEN_TYPE_DIRECTION, 0, offsetof(K, bDirections) + (nMode) }

constexpr auto sgtTokenFields =
    ExcelFieldList(EXCEL_FIELD_STRING("name", K, szName), EXCEL_FIELD("token", EXCEL_TYPE_CODE, 0, K, dwToken));
static_assert(ExcelFindUnsoundField(sgtTokenFields.data(), sizeof(TOKEN_STATS_STRUCT)) == -1);

constexpr auto sgtDirectionTokenFields = ExcelFieldList(
    EXCEL_FIELD_STRING("name", K, szName), EXCEL_FIELD("token", EXCEL_TYPE_CODE, 0, K, dwToken),
    TOKEN_DIR("DT_Dir", 0), TOKEN_DIR("NU_Dir", 1), TOKEN_DIR("WL_Dir", 2), TOKEN_DIR("GH_Dir", 3),
    TOKEN_DIR("A1_Dir", 4), TOKEN_DIR("A2_Dir", 5), TOKEN_DIR("BL_Dir", 6), TOKEN_DIR("SC_Dir", 7),
    TOKEN_DIR("S1_Dir", 8), TOKEN_DIR("S2_Dir", 9), TOKEN_DIR("S3_Dir", 10), TOKEN_DIR("S4_Dir", 11),
    TOKEN_DIR("DD_Dir", 12), TOKEN_DIR("KB_Dir", 13), TOKEN_DIR("SQ_Dir", 14), TOKEN_DIR("RN_Dir", 15));
// The list holds name, token, the sixteen direction columns and one further entry that
// ExcelFieldList adds, 19 in all. A direction column added or dropped without changing
// TOKEN_DIRECTIONS stops the build here.
static_assert(sgtDirectionTokenFields.size() == 2 + TOKEN_DIRECTIONS + 1);
static_assert(ExcelFindUnsoundField(sgtDirectionTokenFields.data(), sizeof(TOKEN_STATS_STRUCT)) == -1);

// Static storage starts these at zero, so before loading each has a count of 0 and null row
// pointers.
TOKEN_DATA_TBL_DESC_STRUCT sgtPlayerTokenDataTblDesc;
TOKEN_DATA_TBL_DESC_STRUCT sgtMonsterTokenDataTblDesc;
TOKEN_DATA_TBL_DESC_STRUCT sgtObjectTokenDataTblDesc;

/* The type row count of each kind (the mode rows are the rest of nCount):
 * each kind's lookup stays inside its own rows. */
uint32_t sgnPlayerTypes;
uint32_t sgnMonsterTypes;
uint32_t sgnObjectTypes;

TOKEN_STATS_STRUCT* sgptComponentTokenStats;
uint32_t sgnComponentTokens;
TOKEN_STATS_STRUCT* sgptArmorTokenStats;
uint32_t sgnArmorTokens;

TOKEN_STATS_STRUCT* sCompile(const EXCEL_FIELD_STRUCT* ptFields, void* pBuffer, uint32_t dwSize, uint32_t* pnRows) {
    return static_cast<TOKEN_STATS_STRUCT*>(DataTablesCompileTable(
        ptFields, static_cast<char*>(pBuffer), dwSize, pnRows, static_cast<int32_t>(sizeof(TOKEN_STATS_STRUCT))));
}

// Compiles both files with the same column list and joins the results. With 5 type rows and 16
// mode rows, the block holds 21 rows, nCount is 21 and ptModeStats points at row 5.
void sLoadKind(TOKEN_DATA_TBL_DESC_STRUCT* ptDesc, uint32_t* pnTypes, const EXCEL_FIELD_STRUCT* ptFields,
               void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize) {
    uint32_t nTypes = 0;
    uint32_t nModes = 0;
    TOKEN_STATS_STRUCT* ptTypes = sCompile(ptFields, pTypes, dwTypesSize, &nTypes);
    TOKEN_STATS_STRUCT* ptModes = sCompile(ptFields, pModes, dwModesSize, &nModes);
    // Widened before the addition, so that the row sum is not formed in 32 bits where size_t is
    // larger.
    const size_t nBytes = (static_cast<size_t>(nTypes) + nModes) * sizeof(TOKEN_STATS_STRUCT);
    TOKEN_STATS_STRUCT* ptTokenStats =
        static_cast<TOKEN_STATS_STRUCT*>(TovikPoolAlloc(nullptr, nBytes, sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptTokenStats);
    std::memcpy(ptTokenStats, ptTypes, nTypes * sizeof(TOKEN_STATS_STRUCT));
    std::memcpy(ptTokenStats + nTypes, ptModes, nModes * sizeof(TOKEN_STATS_STRUCT));
    // The compiled tables may go only now, since the rows above were copied out of them.
    DataTablesFreeTable(ptTypes);
    DataTablesFreeTable(ptModes);
    ptDesc->nCount = nTypes + nModes;
    ptDesc->ptTokenStats = ptTokenStats;
    ptDesc->ptTypeStats = ptTokenStats;
    ptDesc->ptModeStats = ptTokenStats + nTypes;
    *pnTypes = nTypes;
}

// The type and mode pointers point into the one block, so a single free releases both. Clearing
// the descriptor and the type count together makes later lookups find no rows.
void sFreeKind(TOKEN_DATA_TBL_DESC_STRUCT* ptDesc, uint32_t* pnTypes) {
    TovikPoolFree(nullptr, ptDesc->ptTokenStats, sgszSourceFile, __LINE__, 0);
    *ptDesc = TOKEN_DATA_TBL_DESC_STRUCT{};
    *pnTypes = 0;
}

/* The row of a kind, or null. */
TOKEN_STATS_STRUCT* sGetRow(const TOKEN_DATA_TBL_DESC_STRUCT& tDesc, uint32_t nTypes, int32_t nIndex, int32_t nKind) {
    // A negative index becomes a very large unsigned number and fails the range tests below.
    const uint32_t nRow = static_cast<uint32_t>(nIndex);
    if (nKind == TOKEN_KIND_TYPE) {
        return nRow < nTypes ? tDesc.ptTypeStats + nRow : nullptr;
    }
    if (nKind == TOKEN_KIND_MODE) {
        // nCount covers both parts, so the type rows are taken off first. With 21 rows, 5 of them
        // types, mode 15 is the last valid one and 16 gives null.
        return nRow < tDesc.nCount - nTypes ? tDesc.ptModeStats + nRow : nullptr;
    }
    return nullptr;
}

}  // namespace

extern "C" {

void DataTablesLoadPlayerTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize) {
    sLoadKind(&sgtPlayerTokenDataTblDesc, &sgnPlayerTypes, sgtTokenFields.data(), pTypes, dwTypesSize, pModes,
              dwModesSize);
}

void DataTablesLoadMonsterTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize) {
    // Only monsters use the list with direction columns, and it serves their type file and mode
    // file alike.
    sLoadKind(&sgtMonsterTokenDataTblDesc, &sgnMonsterTypes, sgtDirectionTokenFields.data(), pTypes, dwTypesSize,
              pModes, dwModesSize);
}

void DataTablesLoadObjectTokens(void* pTypes, uint32_t dwTypesSize, void* pModes, uint32_t dwModesSize) {
    sLoadKind(&sgtObjectTokenDataTblDesc, &sgnObjectTypes, sgtTokenFields.data(), pTypes, dwTypesSize, pModes,
              dwModesSize);
}

void DataTablesLoadComponentTokens(void* pBuffer, uint32_t dwSize) {
    sgptComponentTokenStats = sCompile(sgtTokenFields.data(), pBuffer, dwSize, &sgnComponentTokens);
}

void DataTablesLoadArmorTokens(void* pBuffer, uint32_t dwSize) {
    sgptArmorTokenStats = sCompile(sgtTokenFields.data(), pBuffer, dwSize, &sgnArmorTokens);
}

void DataTablesFreeTokens(void) {
    sFreeKind(&sgtPlayerTokenDataTblDesc, &sgnPlayerTypes);
    sFreeKind(&sgtMonsterTokenDataTblDesc, &sgnMonsterTypes);
    sFreeKind(&sgtObjectTokenDataTblDesc, &sgnObjectTypes);
    // These rows came straight from the compile step, not from a merged block, so they go back
    // through DataTablesFreeTable.
    DataTablesFreeTable(sgptComponentTokenStats);
    sgptComponentTokenStats = nullptr;
    sgnComponentTokens = 0;
    DataTablesFreeTable(sgptArmorTokenStats);
    sgptArmorTokenStats = nullptr;
    sgnArmorTokens = 0;
}

// The descriptors are static, so these pointers stay valid across loading and freeing, but the row
// pointers inside them do not.
TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetPlayerTokenDesc(void) { return &sgtPlayerTokenDataTblDesc; }
TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetMonsterTokenDesc(void) { return &sgtMonsterTokenDataTblDesc; }
TOKEN_DATA_TBL_DESC_STRUCT* DataTablesGetObjectTokenDesc(void) { return &sgtObjectTokenDataTblDesc; }

TOKEN_STATS_STRUCT* DataTablesGetPlayerToken(int32_t nIndex, int32_t nKind) {
    // Tests against types and modes together, so an empty table gives null before the assertion is
    // reached. The exact limit for the kind is applied in sGetRow.
    if (static_cast<uint32_t>(nIndex) >= sgtPlayerTokenDataTblDesc.nCount) {
        return nullptr;
    }
    TOVIK_ASSERT(sgtPlayerTokenDataTblDesc.ptTokenStats);
    return sGetRow(sgtPlayerTokenDataTblDesc, sgnPlayerTypes, nIndex, nKind);
}

TOKEN_STATS_STRUCT* DataTablesGetMonsterToken(int32_t nIndex, int32_t nKind) {
    return sGetRow(sgtMonsterTokenDataTblDesc, sgnMonsterTypes, nIndex, nKind);
}

TOKEN_STATS_STRUCT* DataTablesGetObjectToken(int32_t nIndex, int32_t nKind) {
    return sGetRow(sgtObjectTokenDataTblDesc, sgnObjectTypes, nIndex, nKind);
}

TOKEN_STATS_STRUCT* DataTablesGetComponentToken(int32_t eComponent) {
    // The unsigned comparison also rejects negative numbers, and any index while no rows are
    // loaded.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eComponent) < sgnComponentTokens, "(sgptComponentTokenStats + eComponent)");
    return sgptComponentTokenStats + eComponent;
}

TOKEN_STATS_STRUCT* DataTablesGetArmorToken(int32_t nIndex) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nIndex) < sgnArmorTokens, "(sgptArmorTokenStats + nIndex)");
    return sgptArmorTokenStats + nIndex;
}

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetTokenFields() { return sgtTokenFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetDirectionTokenFields() { return sgtDirectionTokenFields.data(); }
