/*
 * Builds one array of item records from the weapons, armour and misc files and serves it by index
 * or by item code. A load compiles each file against one shared column list, adds the values
 * worked out rather than read (localized name, weapon group, spell and gem numbers), joins the
 * three results and hangs every record on a search tree keyed by its code. The descriptor and the
 * tree root are file-scope state that is replaced together, since the tree's nodes point into the
 * array. Language strings are looked up during the load, so they have to be available before it.
 */
#include "DATATBLS/ItemBaseTbls.h"

#include <array>
#include <cstring>
#include <iterator>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/TableConstants.h"
#include "Excel/Excel.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

// The record's vendor arrays are sized by the first count and the generated columns run over the
// second. If they differed, a column's offset could run past its own array into the next one.
static_assert(ITEM_STATS_NUM_VENDORS == NUM_VENDORS);

/* The row counts of the compiled-in tables, checked while rows are
 * post-processed. Variables rather than constants so that the checks can be
 * exercised. */
int sgnWeaponGroupTblSize = static_cast<int>(std::size(gtWeaponGroupNames));
int sgnSpellFuncConversionTblSize = static_cast<int>(std::size(gtSpellFunctionCodes));
int sgnGemConversionTblSize = static_cast<int>(std::size(gszGemCodes));

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\ItemBaseTbls";

using R = ITEM_STATS_STRUCT;

// Column types given as plain numbers here. The list below uses the first for one-byte members and
// the second for szGroup, which also passes a length.
constexpr int32_t TYPE_BYTE6 = 6;
constexpr int32_t TYPE_STRING7 = 7;

// Shorthands that fix the record type to R and the length argument to 0; columns that need a
// length or another type are written out with EXCEL_FIELD.
#define ITEM_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, R, member)
#define ITEM_BYTE6(szName, member) EXCEL_FIELD(szName, TYPE_BYTE6, 0, R, member)
#define ITEM_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, R, member)
#define ITEM_CODE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_CODE, 0, R, member)

/* Vendor column names: the vendor's name followed by each suffix. */
constexpr size_t VENDOR_COLUMN_NAME_SIZE = 32;
// Storage for the joined names. Column descriptors point at their names, so these need a home that
// lasts as long as the list, which sgtVendorColumns gives them.
struct VENDOR_COLUMNS_STRUCT {
    char aszNames[NUM_VENDORS][NUM_VENDOR_COLUMNS][VENDOR_COLUMN_NAME_SIZE];
};
// Joins the two texts at compile time. The zeroed struct supplies the terminator: a 6-letter
// vendor and a 3-letter suffix fill positions 0 to 8 and position 9 stays zero. A joined name may
// be at most 31 characters if it is to keep that zero; more than 32 would index outside the array
// and fail to compile.
constexpr VENDOR_COLUMNS_STRUCT sMakeVendorColumns() {
    VENDOR_COLUMNS_STRUCT t{};
    for (int nVendor = 0; nVendor < NUM_VENDORS; ++nVendor) {
        for (int nColumn = 0; nColumn < NUM_VENDOR_COLUMNS; ++nColumn) {
            size_t nPos = 0;
            for (const char* p = gszVendorNames[nVendor]; *p; ++p) {
                t.aszNames[nVendor][nColumn][nPos++] = *p;
            }
            for (const char* p = gszVendorColumnSuffixes[nColumn]; *p; ++p) {
                t.aszNames[nVendor][nColumn][nPos++] = *p;
            }
        }
    }
    return t;
}
constexpr VENDOR_COLUMNS_STRUCT sgtVendorColumns = sMakeVendorColumns();

/* The vendor byte columns: all Min columns in slot order, then all Max,
 * MagicMin, MagicMax and MagicLvl, each into its 17-byte array. */
constexpr std::array<EXCEL_FIELD_STRUCT, NUM_VENDORS * NUM_VENDOR_COLUMNS> sVendorFields() {
    // Has to follow the order of gszVendorColumnSuffixes, because nColumn indexes both. Swapping
    // two entries would still compile but file the values under the wrong array.
    constexpr uint32_t anArrays[NUM_VENDOR_COLUMNS] = {
        offsetof(R, abVendorMin), offsetof(R, abVendorMax), offsetof(R, abVendorMagicMin),
        offsetof(R, abVendorMagicMax), offsetof(R, abVendorMagicLvl)};
    std::array<EXCEL_FIELD_STRUCT, NUM_VENDORS * NUM_VENDOR_COLUMNS> atFields{};
    for (int nColumn = 0; nColumn < NUM_VENDOR_COLUMNS; ++nColumn) {
        for (int nVendor = 0; nVendor < NUM_VENDORS; ++nVendor) {
            // With 17 vendors, column kind 2 of vendor 3 lands in slot 2 * 17 + 3 = 37 and writes
            // to byte 3 of abVendorMagicMin.
            atFields[nColumn * NUM_VENDORS + nVendor] =
                EXCEL_FIELD_STRUCT{sgtVendorColumns.aszNames[nVendor][nColumn], EXCEL_TYPE_BYTE, 0,
                                   anArrays[nColumn] + static_cast<uint32_t>(nVendor)};
        }
    }
    return atFields;
}

/* One list for all three files; a column that a file lacks stays zero. */
constexpr auto sgtItemStatsFields = ExcelFieldList(
    ITEM_BYTE("completed", bCompleted), ITEM_BYTE("rarity", bRarity), ITEM_BYTE("level", bLevel),
    ITEM_BYTE6("mindam", bMinDam), ITEM_BYTE6("maxdam", bMaxDam), ITEM_BYTE("minmisdam", bMinMisDam),
    ITEM_BYTE("maxmisdam", bMaxMisDam), ITEM_BYTE6("2handmindam", b2HandMinDam),
    ITEM_BYTE6("2handmaxdam", b2HandMaxDam), ITEM_BYTE6("rangeadder", bRangeAdder),
    ITEM_BYTE6("strbonus", bStrBonus), ITEM_BYTE6("dexbonus", bDexBonus), ITEM_DWORD("minac", nMinAc),
    ITEM_DWORD("maxac", nMaxAc), ITEM_BYTE6("reqstr", bReqStr), ITEM_BYTE6("reqdex", bReqDex),
    ITEM_BYTE6("absorbs", bAbsorbs), ITEM_BYTE("invwidth", bInvWidth), ITEM_BYTE("invheight", bInvHeight),
    ITEM_BYTE6("block", bBlock), ITEM_BYTE6("durability", bDurability), ITEM_BYTE("nodurability", bNoDurability),
    ITEM_BYTE6("missile", bMissile), ITEM_BYTE6("replenish", bReplenish), ITEM_BYTE6("special", bSpecial),
    ITEM_BYTE("component", bComponent), ITEM_BYTE("bodyloc1", bBodyLoc1), ITEM_BYTE("bodyloc2", bBodyLoc2),
    ITEM_BYTE6("rArm", bRArm), ITEM_BYTE6("lArm", bLArm), ITEM_BYTE6("torso", bTorso), ITEM_BYTE6("legs", bLegs),
    ITEM_BYTE6("rspad", bRSpad), ITEM_BYTE6("lspad", bLSpad), ITEM_BYTE6("2handed", b2Handed),
    ITEM_BYTE("useable", bUseable), ITEM_BYTE("type", bType), ITEM_BYTE6("subtype", bSubType),
    ITEM_BYTE("sound", bSound), ITEM_BYTE("unique", bUnique), ITEM_BYTE("quest", bQuest),
    ITEM_BYTE("transparent", bTransparent), ITEM_BYTE("transtbl", bTransTbl), ITEM_BYTE("throwable", bThrowable),
    ITEM_BYTE("lightradius", bLightRadius), ITEM_BYTE("belt", bBelt), ITEM_BYTE("autobelt", bAutoBelt),
    ITEM_BYTE("quivered", bQuivered), ITEM_BYTE("stackable", bStackable), ITEM_BYTE("spawnable", bSpawnable),
    EXCEL_FIELD("missiletype", EXCEL_TYPE_WORD, 0, R, wMissileType), ITEM_BYTE6("spellicon", bSpellIcon),
    ITEM_BYTE("durwarning", bDurWarning), ITEM_BYTE("qntwarning", bQntWarning), ITEM_BYTE6("hasinv", bHasInv),
    ITEM_BYTE6("gemsockets", bGemSockets), ITEM_BYTE6("Transmogrify", bTransmogrify),
    ITEM_BYTE6("TMogMin", bTMogMin), ITEM_BYTE6("TMogMax", bTMogMax), ITEM_BYTE6("hit class", bHitClass),
    ITEM_BYTE6("1or2handed", b1or2Handed), ITEM_BYTE("Transform", bTransform), ITEM_BYTE("InvTrans", bInvTrans),
    ITEM_BYTE6("weapongroupenum", bWeaponGroupEnum), ITEM_BYTE6("weaponspeedenum", bWeaponSpeedEnum),
    ITEM_DWORD("speed", nSpeed), ITEM_DWORD("bitfield1", dwBitfield1), ITEM_DWORD("cost", nCost),
    ITEM_DWORD("minstack", nMinStack), ITEM_DWORD("maxstack", nMaxStack), ITEM_DWORD("spelloffset", nSpellOffset),
    ITEM_DWORD("gemoffset", nGemOffset), ITEM_CODE("code", dwCode), ITEM_CODE("alternategfx", dwAlternateGfx),
    ITEM_CODE("ubercode", dwUberCode), ITEM_CODE("wclass", dwWClass), ITEM_CODE("2handedwclass", dw2HandedWClass),
    EXCEL_FIELD("group", TYPE_STRING7, sizeof(R::szGroup) - 1, R, szGroup), ITEM_CODE("TMogType", dwTMogType),
    EXCEL_FIELD_STRING("name", R, szName), EXCEL_FIELD_STRING("flippyfile", R, szFlippyFile),
    EXCEL_FIELD_STRING("invfile", R, szInvFile), EXCEL_FIELD_STRING("uniqueinvfile", R, szUniqueInvFile),
    ITEM_CODE("BetterGem", dwBetterGem), ITEM_BYTE("SkipName", bSkipName), sVendorFields(), ITEM_BYTE("NightmareUpgrade", bNightmareUpgrade),
    ITEM_BYTE("HellUpgrade", bHellUpgrade), ITEM_BYTE("PermStoreItem", bPermStoreItem));
// 17 vendors times 5 kinds make 85 columns, and the other 88 are written out by hand. Adding a
// column means raising this number too.
static_assert(sgtItemStatsFields.size() == 173 + 1, "173 columns and the end");
// Checks the finished list against the record's size while compiling, so an offset or length the
// checker rejects stops the build instead of spoiling rows at load.
static_assert(ExcelFindUnsoundField(sgtItemStatsFields.data(), sizeof(ITEM_STATS_STRUCT)) == -1);

// One tree node per record. Smaller codes hang on the left, equal or larger ones on the right. The
// node owns neither the record nor a copy of it, so it is valid only as long as the combined
// array; the code is copied so that a search need not follow ptRecord.
struct ITEM_CODE_NODE_STRUCT {
    ITEM_STATS_STRUCT* ptRecord;
    uint32_t dwCode;
    ITEM_CODE_NODE_STRUCT* ptLeft;
    ITEM_CODE_NODE_STRUCT* ptRight;
};

// All zero until the first load, so an early lookup by index sees a count of 0 and returns null.
// Of its pointers ptItemStats is the one that owns the array.
ITEM_STATS_DATA_TBL_DESC_STRUCT sgtItemStatsDataTblDesc;
ITEM_CODE_NODE_STRUCT* sgptItemCodeTree;

/* Three characters, blank-filled, as the code reader stores them. */
uint32_t sCodeOf(const char* szCode) {
    // Blanks are laid down first and then overwritten, so "ab" becomes the bytes 61 62 20 20 and
    // the number 0x20206261. Longer texts are cut after three characters, and the fourth byte is a
    // blank in every case.
    uint8_t abCode[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 3 && szCode[i]; ++i) {
        abCode[i] = static_cast<uint8_t>(szCode[i]);
    }
    return static_cast<uint32_t>(abCode[0]) | static_cast<uint32_t>(abCode[1]) << 8 |
           static_cast<uint32_t>(abCode[2]) << 16 | static_cast<uint32_t>(abCode[3]) << 24;
}

/* A table's "no second code": four zero bytes, which no item code holds. */
uint32_t sOptionalCodeOf(const char* szCode) { return szCode[0] ? sCodeOf(szCode) : 0; }

// Compares whole texts, folding the letters A to Z and nothing else. The terminators take part:
// "axe" against "axes" fails on zero against 's'. Because the end is tested after a match, neither
// pointer runs past its own text.
bool sSameTextIgnoringCase(const char* szA, const char* szB) {
    auto sLower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (;; ++szA, ++szB) {
        if (sLower(*szA) != sLower(*szB)) {
            return false;
        }
        if (!*szA) {
            return true;
        }
    }
}

/* The key is the code's first three characters with blanks dropped. The
 * copy always terminates the name, cutting a text of 64 or more characters
 * to 63. */
void sSetLocalizedName(ITEM_STATS_STRUCT* ptStats) {
    // A blank becomes a zero and so ends the key: 0x20206261 gives "ab". The fourth character is
    // never written and terminates a full three-character key.
    char szKey[4] = {};
    for (int i = 0; i < 3; ++i) {
        const char c = static_cast<char>((ptStats->dwCode >> (8 * i)) & 0xFF);
        szKey[i] = c == ' ' ? '\0' : c;
    }
    std::memset(ptStats->wszName, 0, sizeof(ptStats->wszName));
    // The bound is 64 characters of char16_t, not the field's 128 bytes.
    Unicode::strncpy(ptStats->wszName, QuorlLangGetStringByKey(szKey), std::size(ptStats->wszName));
}

// Translates the text of the "group" column into a number. An unknown name leaves 0, and since the
// loop does not stop at a match, the last of several equal names would win.
void sSetWeaponGroup(ITEM_STATS_STRUCT* ptStats) {
    TOVIK_ASSERT_TEXT(sgnWeaponGroupTblSize == NUM_WEAPON_GROUPS, "sgnWeaponGroupTblSize == NUM_WEAPON_GROUPS");
    ptStats->bWeaponGroup = 0;
    for (const WEAPON_GROUP_NAME_STRUCT& tGroup : gtWeaponGroupNames) {
        if (sSameTextIgnoringCase(ptStats->szGroup, tGroup.szName)) {
            ptStats->bWeaponGroup = static_cast<uint8_t>(tGroup.nGroup);
        }
    }
}

// Works out both numbers from the item code, replacing whatever the "spelloffset" and "gemoffset"
// columns gave. It is called for misc rows alone, so weapon and armour rows keep the file's
// values.
void sSetMiscNumbers(ITEM_STATS_STRUCT* ptStats) {
    TOVIK_ASSERT_TEXT(sgnSpellFuncConversionTblSize == NUM_SPELLFUNCOFFSETS,
                      "sgnSpellFuncConversionTblSize == NUM_SPELLFUNCOFFSETS");
    ptStats->nSpellOffset = -1;
    for (const SPELL_FUNCTION_CODE_STRUCT& tSpell : gtSpellFunctionCodes) {
        // An absent code has to go through sOptionalCodeOf: sCodeOf would turn it into four
        // blanks, 0x20202020, which a blank item code could equal. A later matching row overrides
        // an earlier one.
        if (ptStats->dwCode == sOptionalCodeOf(tSpell.szFirstCode) ||
            ptStats->dwCode == sOptionalCodeOf(tSpell.szSecondCode)) {
            ptStats->nSpellOffset = tSpell.nSpellFunction;
        }
    }
    TOVIK_ASSERT_TEXT(sgnGemConversionTblSize == NUM_GEMOFFSETS, "sgnGemConversionTblSize == NUM_GEMOFFSETS");
    ptStats->nGemOffset = -1;
    for (int nGem = 0; nGem < NUM_GEMOFFSETS; ++nGem) {
        // The gem number is simply the position in gszGemCodes, so reordering that table renumbers
        // the gems.
        if (ptStats->dwCode == sCodeOf(gszGemCodes[nGem])) {
            ptStats->nGemOffset = nGem;
        }
    }
}

// The returned rows go back through DataTablesFreeTable, not through the pool free used for the
// combined array.
ITEM_STATS_STRUCT* sCompile(void* pBuffer, uint32_t dwSize, uint32_t* pnRows) {
    return static_cast<ITEM_STATS_STRUCT*>(DataTablesCompileTable(sgtItemStatsFields.data(),
                                                                  static_cast<char*>(pBuffer), dwSize, pnRows,
                                                                  static_cast<int32_t>(sizeof(ITEM_STATS_STRUCT))));
}

// Adds a leaf without balancing. A search follows the same comparisons, so any change to the order
// here has to be made in sFindCode as well.
void sInsertCode(ITEM_STATS_STRUCT* ptRecord) {
    auto* ptNode = static_cast<ITEM_CODE_NODE_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(ITEM_CODE_NODE_STRUCT), sgszSourceFile, __LINE__, 0));
    *ptNode = ITEM_CODE_NODE_STRUCT{ptRecord, ptRecord->dwCode, nullptr, nullptr};
    // Walking a pointer to the link, rather than to the node, lets the empty tree and an empty
    // child be filled by the same assignment.
    ITEM_CODE_NODE_STRUCT** pptPlace = &sgptItemCodeTree;
    while (*pptPlace) {
        // Equal codes go right, below the record already there. Inserting 50, 30, 50 puts the
        // second 50 under the first, and a search from the root stops at the first.
        pptPlace = ptNode->dwCode < (*pptPlace)->dwCode ? &(*pptPlace)->ptLeft : &(*pptPlace)->ptRight;
    }
    *pptPlace = ptNode;
}

/* The tree is no deeper than the table is long: sorted codes make it one
 * chain, so it is freed without recursion. */
void sFreeCodeTree() {
    // Flattens while freeing. For 5 with left child 3, whose right child is 4, 3 is turned up
    // above 5 and 4 becomes the left child of 5; then 3 is freed, 4 is turned up in the same way,
    // and 4 and 5 follow. No stack or extra memory is needed.
    ITEM_CODE_NODE_STRUCT* ptNode = sgptItemCodeTree;
    while (ptNode) {
        if (ptNode->ptLeft) {
            /* Rotate the left child up, so that the chain goes right only. */
            ITEM_CODE_NODE_STRUCT* ptLeft = ptNode->ptLeft;
            ptNode->ptLeft = ptLeft->ptRight;
            ptLeft->ptRight = ptNode;
            ptNode = ptLeft;
        } else {
            // Read before the free, as the node's links are gone afterwards.
            ITEM_CODE_NODE_STRUCT* ptNext = ptNode->ptRight;
            TovikPoolFree(nullptr, ptNode, sgszSourceFile, __LINE__, 0);
            ptNode = ptNext;
        }
    }
    // Leaves an empty tree, so a repeated free does nothing and the next load starts afresh.
    sgptItemCodeTree = nullptr;
}

/* sCompile while the table's file is named for fatal reports: the three
 * tables are read together, so the manager cannot say which one failed. */
ITEM_STATS_STRUCT* sCompileNamed(const char* szTableName, void* pBuffer, uint32_t dwSize, uint32_t* pnRows) {
    char szPath[PLATFORM_MAX_PATH];
    TovikFormat(szPath, sizeof(szPath), "%s\\%s%s", DATATBLS_EXCEL_FOLDER, szTableName, DATATBLS_TABLE_EXTENSION);
    TovikEnterDataFile(szPath);
    ITEM_STATS_STRUCT* ptTable = sCompile(pBuffer, dwSize, pnRows);
    TovikLeaveDataFile();
    return ptTable;
}

// Returns null when the walk falls off the tree, which is also the answer while nothing is loaded.
ITEM_CODE_NODE_STRUCT* sFindCode(uint32_t dwCode) {
    ITEM_CODE_NODE_STRUCT* ptNode = sgptItemCodeTree;
    while (ptNode && ptNode->dwCode != dwCode) {
        ptNode = dwCode < ptNode->dwCode ? ptNode->ptLeft : ptNode->ptRight;
    }
    return ptNode;
}

}  // namespace

extern "C" {

// Each file is compiled and completed in its own array first, because the extra steps differ by
// kind: weapons get a group, misc rows their spell and gem numbers, armour the name alone.
void DataTablesLoadItemStats(void* pWeapons, uint32_t dwWeaponsSize, void* pArmor, uint32_t dwArmorSize,
                             void* pMisc, uint32_t dwMiscSize) {
    /* A table loaded over one already held replaces it: the old array and
     * code tree go first, so that nothing leaks and no new code hangs on the
     * old tree, where a lookup would find the old row before the new one. */
    DataTablesFreeItemStats();
    uint32_t nWeapons = 0;
    ITEM_STATS_STRUCT* ptWeapons = sCompileNamed("weapons", pWeapons, dwWeaponsSize, &nWeapons);
    for (uint32_t i = 0; i < nWeapons; ++i) {
        ITEM_STATS_STRUCT* ptStats = &ptWeapons[i];
        TOVIK_ASSERT(ptStats);
        sSetLocalizedName(ptStats);
        sSetWeaponGroup(ptStats);
    }

    uint32_t nArmor = 0;
    ITEM_STATS_STRUCT* ptArmor = sCompileNamed("armor", pArmor, dwArmorSize, &nArmor);
    for (uint32_t i = 0; i < nArmor; ++i) {
        ITEM_STATS_STRUCT* ptStats = &ptArmor[i];
        TOVIK_ASSERT(ptStats);
        sSetLocalizedName(ptStats);
    }

    uint32_t nMisc = 0;
    ITEM_STATS_STRUCT* ptMisc = sCompileNamed("misc", pMisc, dwMiscSize, &nMisc);
    for (uint32_t i = 0; i < nMisc; ++i) {
        ITEM_STATS_STRUCT* ptStats = &ptMisc[i];
        TOVIK_ASSERT(ptStats);
        sSetLocalizedName(ptStats);
        sSetMiscNumbers(ptStats);
    }

    // With 3 weapons, 2 armour rows and 4 misc rows the array holds 9 records, armour starts at 3
    // and misc at 5, so the second misc row has class id 6.
    const uint32_t nCount = nWeapons + nArmor + nMisc;
    auto* ptAll = static_cast<ITEM_STATS_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(ITEM_STATS_STRUCT) * nCount, sgszSourceFile, __LINE__, 0));
    // The records hold plain values and no pointers, so a byte copy is a full copy and the three
    // source arrays can be freed right after.
    std::memcpy(ptAll, ptWeapons, sizeof(ITEM_STATS_STRUCT) * nWeapons);
    std::memcpy(ptAll + nWeapons, ptArmor, sizeof(ITEM_STATS_STRUCT) * nArmor);
    std::memcpy(ptAll + nWeapons + nArmor, ptMisc, sizeof(ITEM_STATS_STRUCT) * nMisc);
    DataTablesFreeTable(ptWeapons);
    DataTablesFreeTable(ptArmor);
    DataTablesFreeTable(ptMisc);

    // An empty file leaves its start equal to the next table's start or to the array's end;
    // compare the starts before reading a row through one.
    sgtItemStatsDataTblDesc.nCount = nCount;
    sgtItemStatsDataTblDesc.ptItemStats = ptAll;
    sgtItemStatsDataTblDesc.ptWeaponStats = ptAll;
    sgtItemStatsDataTblDesc.ptArmorStats = ptAll + nWeapons;
    sgtItemStatsDataTblDesc.ptMiscStats = ptAll + nWeapons + nArmor;

    // Codes are entered only now that the records lie at their final addresses. Going upwards
    // through the array is what makes a shared code resolve to its lowest class id.
    for (uint32_t i = 0; i < nCount; ++i) {
        sInsertCode(&ptAll[i]);
    }
}

/* The count stays, so that a row asked for after the free ends the process
 * rather than passing for a missing row; the sub-table starts are cleared
 * with the array, so that nothing is left pointing into freed memory. */
void DataTablesFreeItemStats(void) {
    sFreeCodeTree();
    // Null before the first load and after an earlier free, when there is nothing to give back.
    if (sgtItemStatsDataTblDesc.ptItemStats) {
        TovikPoolFree(nullptr, sgtItemStatsDataTblDesc.ptItemStats, sgszSourceFile, __LINE__, 0);
        sgtItemStatsDataTblDesc.ptItemStats = nullptr;
    }
    sgtItemStatsDataTblDesc.ptWeaponStats = nullptr;
    sgtItemStatsDataTblDesc.ptArmorStats = nullptr;
    sgtItemStatsDataTblDesc.ptMiscStats = nullptr;
}

// Hands out the live descriptor, so a held pointer shows the result of later loads and frees.
ITEM_STATS_DATA_TBL_DESC_STRUCT* DataTablesGetItemStatsDesc(void) { return &sgtItemStatsDataTblDesc; }

ITEM_STATS_STRUCT* DataTablesGetItemStats(int nIndex) {
    // One unsigned comparison covers both ends: -1 turns into 4294967295 and is refused like any
    // index that is too large.
    if (static_cast<uint32_t>(nIndex) >= sgtItemStatsDataTblDesc.nCount) {
        return nullptr;
    }
    TOVIK_ASSERT_TEXT(sgtItemStatsDataTblDesc.ptItemStats, "sgtItemStatsDataTblDesc.ptItemStats");
    return &sgtItemStatsDataTblDesc.ptItemStats[nIndex];
}

ITEM_STATS_STRUCT* DataTablesGetItemStatsByCode(uint32_t dwCode, int* pnClass) {
    ITEM_CODE_NODE_STRUCT* ptNode = sFindCode(dwCode);
    if (!ptNode) {
        return nullptr;
    }
    // Subtracting record pointers counts records, not bytes, and so gives the class id directly.
    if (pnClass) {
        *pnClass = static_cast<int>(ptNode->ptRecord - sgtItemStatsDataTblDesc.ptItemStats);
    }
    return ptNode->ptRecord;
}

// The same search as above for callers that need just the number; 0 is a valid class, hence -1 for
// a code that is not found.
int DataTablesGetItemIndexByCode(uint32_t dwCode) {
    ITEM_CODE_NODE_STRUCT* ptNode = sFindCode(dwCode);
    return ptNode ? static_cast<int>(ptNode->ptRecord - sgtItemStatsDataTblDesc.ptItemStats) : -1;
}

int DataTablesEchoValue(int nValue) { return nValue; }

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetItemStatsFields() { return sgtItemStatsFields.data(); }
