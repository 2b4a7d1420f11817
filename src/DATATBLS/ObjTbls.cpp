/*
 * Compiles three text tables, for objects, object groups and shrines, and serves their rows by
 * index. Each table keeps a row pointer and a row count together in one static struct; a load
 * fills both, and a free resets both. All three loads share sCompile, and only the object rows are
 * reworked afterwards, with localized names and scaled frame counts. Lookups trust the stored
 * count: objects and shrines assert on a bad index, while groups return null.
 */
#include "DATATBLS/ObjTbls.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\ObjTbls";

/* ---- objects ---------------------------------------------------------------- */

using O = OBJECT_STATS_STRUCT;

#define OBJECT_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, O, member)
#define OBJECT_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, O, member)
/* Columns Prefix0 to Prefix7, one per object mode. */
#define OBJECT_MODE_BYTES(prefix, member) \
    ExcelNumberedFields<prefix, 0, NUM_OBJECTMODES>(EXCEL_TYPE_BYTE, 0, offsetof(O, member), 1)
// Elements lie 4 bytes apart, so FrameCnt3 lands at 216 + 3 * 4 = 228 in the record.
#define OBJECT_MODE_DWORDS(prefix, member) \
    ExcelNumberedFields<prefix, 0, NUM_OBJECTMODES>(EXCEL_TYPE_DWORD, 0, offsetof(O, member), 4)

// Ties each heading to a member, and the two need not be spelled alike: S1 to S8 fill the array
// bS, and nTgtFX fills bTgtFX. wszName has no column, because the load derives it from szName.
constexpr auto sgtObjectFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Name", O, szName), EXCEL_FIELD_STRING("Token", O, szToken),
    OBJECT_BYTE("SpawnMax", bSpawnMax), OBJECT_MODE_BYTES("Selectable", bSelectable),
    OBJECT_BYTE("TrapProb", bTrapProb), OBJECT_DWORD("SizeX", nSizeX), OBJECT_DWORD("SizeY", nSizeY),
    OBJECT_MODE_DWORDS("FrameCnt", nFrameCnt), OBJECT_MODE_DWORDS("FrameDelta", nFrameDelta),
    OBJECT_MODE_BYTES("CycleAnim", bCycleAnim), OBJECT_MODE_BYTES("Lit", bLit),
    OBJECT_MODE_BYTES("BlocksLight", bBlocksLight), OBJECT_MODE_BYTES("HasCollision", bHasCollision),
    OBJECT_BYTE("IsAttackable0", bIsAttackable0), OBJECT_MODE_BYTES("Start", bStart),
    OBJECT_MODE_BYTES("OrderFlag", bOrderFlag), OBJECT_BYTE("EnvEffect", bEnvEffect), OBJECT_BYTE("IsDoor", bIsDoor),
    OBJECT_BYTE("BlocksVis", bBlocksVis), OBJECT_BYTE("Orientation", bOrientation),
    OBJECT_BYTE("PreOperate", bPreOperate), OBJECT_BYTE("Trans", bTrans), OBJECT_MODE_BYTES("Mode", bMode),
    OBJECT_DWORD("Xoffset", nXoffset), OBJECT_DWORD("Yoffset", nYoffset), OBJECT_BYTE("Draw", bDraw),
    OBJECT_BYTE("HD", bHD), OBJECT_BYTE("TR", bTR), OBJECT_BYTE("LG", bLG), OBJECT_BYTE("RA", bRA),
    OBJECT_BYTE("LA", bLA), OBJECT_BYTE("RH", bRH), OBJECT_BYTE("LH", bLH), OBJECT_BYTE("SH", bSH),
    ExcelNumberedFields<"S", 1, OBJECT_PIECES>(EXCEL_TYPE_BYTE, 0, offsetof(O, bS), 1),
    OBJECT_BYTE("TotalPieces", bTotalPieces), OBJECT_BYTE("XSpace", bXSpace), OBJECT_BYTE("YSpace", bYSpace),
    OBJECT_BYTE("Red", bRed), OBJECT_BYTE("Green", bGreen), OBJECT_BYTE("Blue", bBlue),
    OBJECT_BYTE("SubClass", bSubClass), OBJECT_DWORD("NameOffset", nNameOffset),
    OBJECT_BYTE("MonsterOK", bMonsterOK), OBJECT_BYTE("OperateRange", bOperateRange),
    OBJECT_BYTE("ShrineFunction", bShrineFunction), OBJECT_BYTE("Act", bAct), OBJECT_BYTE("Lockable", bLockable),
    OBJECT_BYTE("Gore", bGore), OBJECT_BYTE("Restore", bRestore), OBJECT_BYTE("RestoreVirgins", bRestoreVirgins),
    OBJECT_BYTE("Sync", bSync), OBJECT_BYTE("Flicker", bFlicker),
    ExcelNumberedFields<"Parm", 0, OBJECT_PARMS>(EXCEL_TYPE_DWORD, 0, offsetof(O, nParm), 4),
    OBJECT_BYTE("nTgtFX", bTgtFX), OBJECT_BYTE("nTgtFY", bTgtFY), OBJECT_BYTE("nTgtBX", bTgtBX),
    OBJECT_BYTE("nTgtBY", bTgtBY), OBJECT_BYTE("Damage", bDamage), OBJECT_BYTE("CollisionSubst", bCollisionSubst),
    OBJECT_DWORD("Left", nLeft), OBJECT_DWORD("Top", nTop), OBJECT_DWORD("Width", nWidth),
    OBJECT_DWORD("Height", nHeight), OBJECT_BYTE("Beta", bBeta), OBJECT_BYTE("InitFn", bInitFn),
    OBJECT_BYTE("PopulateFn", bPopulateFn), OBJECT_BYTE("OperateFn", bOperateFn), OBJECT_BYTE("ClientFn", bClientFn),
    OBJECT_BYTE("Overlay", bOverlay), OBJECT_BYTE("BlockMissile", bBlockMissile),
    OBJECT_BYTE("DrawUnder", bDrawUnder), OBJECT_BYTE("OpenWarp", bOpenWarp), OBJECT_DWORD("AutoMap", nAutoMap));
// Each group by mode counts as eight columns, and the closing entry is the extra one. The number
// must move with any change to the list.
static_assert(sgtObjectFields.size() == 158 + 1, "158 columns and the end");
static_assert(ExcelFindUnsoundField(sgtObjectFields.data(), sizeof(OBJECT_STATS_STRUCT)) == -1);

/* File-format order at natural alignment: a byte run is padded only before
 * the next dword. */
static_assert(offsetof(O, wszName) == 64 && offsetof(O, szToken) == 192 && offsetof(O, bSelectable) == 196);
// bSelectable ends at 204 and bTrapProb takes that one byte, so three bytes of padding bring
// nSizeX to 208.
static_assert(offsetof(O, bTrapProb) == 204 && offsetof(O, nSizeX) == 208 && offsetof(O, nFrameCnt) == 216);
// Eight dwords take 32 bytes, so the two frame arrays run from 216 to 248 and from 248 to 280. The
// byte arrays that follow need no padding between them.
static_assert(offsetof(O, nFrameDelta) == 248 && offsetof(O, bCycleAnim) == 280 && offsetof(O, bHasCollision) == 304);
static_assert(offsetof(O, bIsAttackable0) == 312 && offsetof(O, bOrderFlag) == 321 && offsetof(O, bEnvEffect) == 329);
// bMode covers bytes 335 to 342, and one byte of padding brings nXoffset to 344.
static_assert(offsetof(O, bMode) == 335 && offsetof(O, nXoffset) == 344 && offsetof(O, bDraw) == 352);
static_assert(offsetof(O, bS) == 361 && offsetof(O, bSubClass) == 375 && offsetof(O, nNameOffset) == 376);
// bFlicker is the last byte before a dword array, so two bytes of padding follow it.
static_assert(offsetof(O, bMonsterOK) == 380 && offsetof(O, bFlicker) == 389 && offsetof(O, nParm) == 392);
static_assert(offsetof(O, bTgtFX) == 424 && offsetof(O, bCollisionSubst) == 429 && offsetof(O, nLeft) == 432);
// Three bytes of padding follow bOpenWarp. nAutoMap then ends the record at 464, already a
// multiple of 4.
static_assert(offsetof(O, bBeta) == 448 && offsetof(O, bOpenWarp) == 456 && offsetof(O, nAutoMap) == 460);
static_assert(sizeof(OBJECT_STATS_STRUCT) == 464);

// The count is the bound of each lookup, so it must always describe the rows behind the pointer.
struct OBJECT_DATA_TABLE_STRUCT {
    OBJECT_STATS_STRUCT* ptObjectStats;
    int32_t nObjectCount;
};

// Static storage starts out zeroed. Before the first load the count is 0, and
// DataTablesGetObjectStats rejects every index.
OBJECT_DATA_TABLE_STRUCT sgtObjectDataTable;

/* The whole wide name is cleared before the copy, which keeps at most 63
 * characters so that the name always ends in a terminator. */
void sSetLocalizedName(OBJECT_STATS_STRUCT* ptStats) {
    // wszName is an array member, so sizeof gives its full 128 bytes.
    std::memset(ptStats->wszName, 0, sizeof(ptStats->wszName));
    // The name read from the file serves as the key for the string lookup. The limit is given in
    // characters, 64, not in bytes.
    Unicode::strncpy(ptStats->wszName, QuorlLangGetStringByKey(ptStats->szName), std::size(ptStats->wszName));
}

/* Frame counts in the 8.8 fixed point of the animation code. */
void sScaleFrameCounts(OBJECT_STATS_STRUCT* ptStats) {
    // A count of 20 becomes 20 * 256 = 5120. The shift works on the unsigned value, so high bits
    // simply drop off. It must run exactly once per row, since a second pass would scale by 256
    // again. nFrameDelta stays as written in the file.
    for (int32_t& nFrameCnt : ptStats->nFrameCnt) {
        nFrameCnt = static_cast<int32_t>(static_cast<uint32_t>(nFrameCnt) << 8);
    }
}

/* ---- objgroup ----------------------------------------------------------------- */

using G = OBJECT_GROUP_STRUCT;

// Three parallel arrays: ID, DENSITY and PROB with the same number share one slot of the group.
constexpr auto sgtObjGroupFields = ExcelFieldList(
    ExcelNumberedFields<"ID", 0, OBJECT_GROUP_MEMBERS>(EXCEL_TYPE_DWORD, 0, offsetof(G, nID), 4),
    ExcelNumberedFields<"DENSITY", 0, OBJECT_GROUP_MEMBERS>(EXCEL_TYPE_BYTE, 0, offsetof(G, bDensity), 1),
    ExcelNumberedFields<"PROB", 0, OBJECT_GROUP_MEMBERS>(EXCEL_TYPE_BYTE, 0, offsetof(G, bProb), 1),
    EXCEL_FIELD("SHRINES", EXCEL_TYPE_BYTE, 0, G, bShrines), EXCEL_FIELD("WELLS", EXCEL_TYPE_BYTE, 0, G, bWells));
// Three arrays of eight make 24 columns, and SHRINES and WELLS bring them to 26.
static_assert(sgtObjGroupFields.size() == 26 + 1);
static_assert(ExcelFindUnsoundField(sgtObjGroupFields.data(), sizeof(OBJECT_GROUP_STRUCT)) == -1);
static_assert(offsetof(G, bDensity) == 32 && offsetof(G, bProb) == 40 && offsetof(G, bWells) == 49);
// bWells at 49 is the last member. The dwords in nID align the record to 4, so its size rounds up
// from 50 to 52.
static_assert(sizeof(OBJECT_GROUP_STRUCT) == 52);

struct OBJECT_GROUP_DATA_TABLE_STRUCT {
    OBJECT_GROUP_STRUCT* ptObjGroups;
    int32_t nObjGroupCount;
};

// Zeroed before the first load, so DataTablesGetObjGroup returns null for any index until then.
OBJECT_GROUP_DATA_TABLE_STRUCT sgtObjGroupDataTable;

/* ---- shrines ------------------------------------------------------------------ */

using S = SHRINE_STATS_STRUCT;

// Both texts stay as the file has them, because the shrine load does no localization.
constexpr auto sgtShrineFields = ExcelFieldList(
    EXCEL_FIELD("Code", EXCEL_TYPE_BYTE, 0, S, bCode), EXCEL_FIELD("Arg0", EXCEL_TYPE_DWORD, 0, S, nArg0),
    EXCEL_FIELD("Arg1", EXCEL_TYPE_DWORD, 0, S, nArg1),
    EXCEL_FIELD("Duration in frames", EXCEL_TYPE_DWORD, 0, S, nDurationInFrames),
    EXCEL_FIELD("reset time in minutes", EXCEL_TYPE_BYTE, 0, S, bResetTimeInMinutes),
    EXCEL_FIELD("rarity", EXCEL_TYPE_BYTE, 0, S, bRarity), EXCEL_FIELD_STRING("view name", S, szViewName),
    EXCEL_FIELD_STRING("niftyphrase", S, szNiftyPhrase),
    EXCEL_FIELD("effectclass", EXCEL_TYPE_BYTE, 0, S, bEffectClass),
    EXCEL_FIELD("LevelMin", EXCEL_TYPE_DWORD, 0, S, nLevelMin));
static_assert(sgtShrineFields.size() == 10 + 1);
static_assert(ExcelFindUnsoundField(sgtShrineFields.data(), sizeof(SHRINE_STATS_STRUCT)) == -1);
// bCode is followed by three bytes of padding. Text needs no alignment, so szViewName starts at
// 18, directly behind the two bytes at 16 and 17.
static_assert(offsetof(S, nArg0) == 4 && offsetof(S, bResetTimeInMinutes) == 16 && offsetof(S, szViewName) == 18);
// The texts take 32 and 128 bytes: 18 + 32 = 50 and 50 + 128 = 178. One byte of padding after
// bEffectClass brings nLevelMin to 180.
static_assert(offsetof(S, szNiftyPhrase) == 50 && offsetof(S, bEffectClass) == 178 && offsetof(S, nLevelMin) == 180);
static_assert(sizeof(SHRINE_STATS_STRUCT) == 184);

struct SHRINE_DATA_TABLE_STRUCT {
    SHRINE_STATS_STRUCT* ptShrines;
    int32_t nShrineCount;
};

SHRINE_DATA_TABLE_STRUCT sgtShrineDataTable;

// The caller names RECORD, and N follows from the field list. The record's size becomes the row
// size, but nothing here checks that the list belongs to RECORD, so each load must pair them
// correctly. The returned rows belong to the caller and go back through DataTablesFreeTable.
template <typename RECORD, size_t N>
RECORD* sCompile(const std::array<EXCEL_FIELD_STRUCT, N>& atFields, void* pBuffer, uint32_t dwSize,
                 int32_t* pnCount) {
    // The compiler reports an unsigned count while the table structs keep a signed one, so it
    // passes through a local.
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(atFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(RECORD)));
    *pnCount = static_cast<int32_t>(nRows);
    return static_cast<RECORD*>(pTable);
}

}  // namespace

extern "C" {

// Storing the new pointer does not release the old rows, so DataTablesFreeObjects must run between
// two loads.
void DataTablesLoadObjects(void* pBuffer, uint32_t dwSize) {
    sgtObjectDataTable.ptObjectStats =
        sCompile<OBJECT_STATS_STRUCT>(sgtObjectFields, pBuffer, dwSize, &sgtObjectDataTable.nObjectCount);
    // sCompile has already stored the count by the time this loop reads it. An empty table skips
    // the loop.
    for (int32_t i = 0; i < sgtObjectDataTable.nObjectCount; ++i) {
        OBJECT_STATS_STRUCT* ptStats = &sgtObjectDataTable.ptObjectStats[i];
        sSetLocalizedName(ptStats);
        sScaleFrameCounts(ptStats);
    }
}

// The rows are used just as compiled. As with objects, a second load needs the free in between.
void DataTablesLoadObjGroups(void* pBuffer, uint32_t dwSize) {
    sgtObjGroupDataTable.ptObjGroups =
        sCompile<OBJECT_GROUP_STRUCT>(sgtObjGroupFields, pBuffer, dwSize, &sgtObjGroupDataTable.nObjGroupCount);
}

void DataTablesLoadShrines(void* pBuffer, uint32_t dwSize) {
    sgtShrineDataTable.ptShrines =
        sCompile<SHRINE_STATS_STRUCT>(sgtShrineFields, pBuffer, dwSize, &sgtShrineDataTable.nShrineCount);
}

// Resetting the whole struct drops pointer and count together, so a later lookup fails its range
// check instead of reaching freed rows. Row pointers handed out earlier become invalid.
void DataTablesFreeObjects(void) {
    DataTablesFreeTable(sgtObjectDataTable.ptObjectStats);
    sgtObjectDataTable = OBJECT_DATA_TABLE_STRUCT{};
}

// After this, DataTablesGetObjGroup answers null for every index, as it did before the load.
void DataTablesFreeObjGroups(void) {
    DataTablesFreeTable(sgtObjGroupDataTable.ptObjGroups);
    sgtObjGroupDataTable = OBJECT_GROUP_DATA_TABLE_STRUCT{};
}

// The count falls back to 0, so a loop bounded by DataTablesGetShrineCount does nothing
// afterwards.
void DataTablesFreeShrines(void) {
    DataTablesFreeTable(sgtShrineDataTable.ptShrines);
    sgtShrineDataTable = SHRINE_DATA_TABLE_STRUCT{};
}

OBJECT_STATS_STRUCT* DataTablesGetObjectStats(int32_t nIndex) {
    // Cast to unsigned, a negative index becomes a huge number and fails the same test as one past
    // the end.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nIndex) < static_cast<uint32_t>(sgtObjectDataTable.nObjectCount),
                      "nIndex < sgtObjectDataTable.nObjectCount");
    return &sgtObjectDataTable.ptObjectStats[nIndex];
}

// An index out of range is an ordinary answer here rather than a fatal error, so callers must be
// ready for null.
OBJECT_GROUP_STRUCT* DataTablesGetObjGroup(int32_t nIndex) {
    if (static_cast<uint32_t>(nIndex) >= static_cast<uint32_t>(sgtObjGroupDataTable.nObjGroupCount)) {
        return nullptr;
    }
    return &sgtObjGroupDataTable.ptObjGroups[nIndex];
}

// Follows the object lookup: a bad index is fatal, and the result points into the shared table.
SHRINE_STATS_STRUCT* DataTablesGetShrine(int32_t nIndex) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nIndex) < static_cast<uint32_t>(sgtShrineDataTable.nShrineCount),
                      "nIndex < sgtShrineDataTable.nShrineCount");
    return &sgtShrineDataTable.ptShrines[nIndex];
}

// The upper bound for DataTablesGetShrine, whose valid indexes run from 0 to this count minus 1.
int32_t DataTablesGetShrineCount(void) { return sgtShrineDataTable.nShrineCount; }

}  // extern "C"

// The three lists are compile-time constants, so they can be read without loading a table, and a
// closing entry takes the place of a count.
const EXCEL_FIELD_STRUCT* DataTablesGetObjectFields() { return sgtObjectFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetObjGroupFields() { return sgtObjGroupFields.data(); }
const EXCEL_FIELD_STRUCT* DataTablesGetShrineFields() { return sgtShrineFields.data(); }
