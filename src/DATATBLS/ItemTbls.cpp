/*
 * Loads the affix, unique, set, gem, book, quality, ratio, stat cost and gamble tables and serves
 * them from file-scope descriptors. A loader frees what its table held, compiles the file against
 * a column list built at compile time, fills in derived fields such as string ids and mod dispatch
 * rows, and stores the rows with their count. Magic and rare affixes come from two files joined
 * into one array, suffixes first. The getters return null for an index out of range. Gamble rows
 * are turned into item class ids during the load, so the item base table has to be loaded before
 * them.
 */
#include "DATATBLS/ItemTbls.h"

#include <cstddef>
#include <cstring>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/TableConstants.h"
#include "Excel/Excel.h"
#include "ITEMS/ItemRules.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

// Keeps two separately named counts of the mod codes in step; changing one alone stops the build.
static_assert(NUM_ITEM_MOD_CODES == NUM_MOD_CODES);

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\ItemTbls";

/* ---- Column lists ------------------------------------------------------------ */

/* A property with an offset column ("mod1code", "mod1offset", "mod1min",
 * "mod1max") and one without. */
#define ITEM_PROPERTY4(prefix, n, R, slot)                                            \
    EXCEL_FIELD(prefix #n "code", EXCEL_TYPE_STRING, 4, R, slot.szCode),              \
        EXCEL_FIELD(prefix #n "offset", EXCEL_TYPE_DWORD, 0, R, slot.nModOffset),     \
        EXCEL_FIELD(prefix #n "min", EXCEL_TYPE_DWORD, 0, R, slot.nMin),              \
        EXCEL_FIELD(prefix #n "max", EXCEL_TYPE_DWORD, 0, R, slot.nMax)
// The variant for files without an offset column. ITEM_PROPERTY3("itemmod", 10, ...) yields
// "itemmod10code", "itemmod10min" and "itemmod10max"; nModOffset gets no value from the file and
// is left to sResolveProperties.
#define ITEM_PROPERTY3(prefix, n, R, slot)                                            \
    EXCEL_FIELD(prefix #n "code", EXCEL_TYPE_STRING, 4, R, slot.szCode),              \
        EXCEL_FIELD(prefix #n "min", EXCEL_TYPE_DWORD, 0, R, slot.nMin),              \
        EXCEL_FIELD(prefix #n "max", EXCEL_TYPE_DWORD, 0, R, slot.nMax)
// The record type is a parameter here because several record layouts share these shorthands. They
// are undefined again after the last list.
#define ITEM_BYTE(szName, R, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, R, member)
#define ITEM_DWORD(szName, R, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, R, member)
#define ITEM_CODE(szName, R, member) EXCEL_FIELD(szName, EXCEL_TYPE_CODE, 0, R, member)

using MAGIC = MAGIC_ITEM_MODS_STRUCT;
// Serves both the suffix and the prefix file. Column numbers start at 1 and slots at 0, so
// "mod1code" fills tProperties[0]. wStringId has no column, as sCompileMagic works it out from the
// name.
constexpr auto sgtMagicFields = ExcelFieldList(
    ITEM_BYTE("nummods", MAGIC, bNumMods), ITEM_PROPERTY4("mod", 1, MAGIC, tProperties[0]),
    ITEM_PROPERTY4("mod", 2, MAGIC, tProperties[1]), ITEM_PROPERTY4("mod", 3, MAGIC, tProperties[2]),
    ITEM_BYTE("Armor", MAGIC, bArmor), ITEM_BYTE("Shield", MAGIC, bShield), ITEM_BYTE("Weapon", MAGIC, bWeapon),
    ITEM_BYTE("Scepter", MAGIC, bScepter), ITEM_BYTE("Wand", MAGIC, bWand), ITEM_BYTE("Staff", MAGIC, bStaff),
    ITEM_BYTE("Bow", MAGIC, bBow), ITEM_BYTE("Boots", MAGIC, bBoots), ITEM_BYTE("Gloves", MAGIC, bGloves),
    ITEM_BYTE("Belt", MAGIC, bBelt), ITEM_BYTE("Ring", MAGIC, bRing), ITEM_BYTE("Amulet", MAGIC, bAmulet),
    ITEM_BYTE("spawnable", MAGIC, bSpawnable), ITEM_BYTE("transform", MAGIC, bTransform),
    ITEM_BYTE("transformcolor", MAGIC, bTransformColor), ITEM_DWORD("level", MAGIC, nLevel),
    ITEM_DWORD("group", MAGIC, nGroup), ITEM_DWORD("divide", MAGIC, nDivide),
    ITEM_DWORD("multiply", MAGIC, nMultiply), ITEM_DWORD("add", MAGIC, nAdd), EXCEL_FIELD_STRING("name", MAGIC, szName));
// As with the other lists checked this way, a descriptor that does not suit its record stops the
// build.
static_assert(ExcelFindUnsoundField(sgtMagicFields.data(), sizeof(MAGIC)) == -1);

using RARE = RARE_ITEM_MODS_STRUCT;
// Rare affixes carry no properties and no count of them, so after compiling, their names are all
// that is left to resolve.
constexpr auto sgtRareFields = ExcelFieldList(
    ITEM_BYTE("Armor", RARE, bArmor), ITEM_BYTE("Helm", RARE, bHelm), ITEM_BYTE("Shield", RARE, bShield),
    ITEM_BYTE("Sword", RARE, bSword), ITEM_BYTE("Axe", RARE, bAxe), ITEM_BYTE("Mace", RARE, bMace),
    ITEM_BYTE("Spear", RARE, bSpear), ITEM_BYTE("Scepter", RARE, bScepter), ITEM_BYTE("Wand", RARE, bWand),
    ITEM_BYTE("Staff", RARE, bStaff), ITEM_BYTE("Bow", RARE, bBow), ITEM_BYTE("Boots", RARE, bBoots),
    ITEM_BYTE("Gloves", RARE, bGloves), ITEM_BYTE("Belt", RARE, bBelt), ITEM_BYTE("Ring", RARE, bRing),
    ITEM_BYTE("Amulet", RARE, bAmulet), ITEM_DWORD("add", RARE, nAdd), ITEM_DWORD("multiply", RARE, nMultiply),
    ITEM_DWORD("divide", RARE, nDivide), EXCEL_FIELD_STRING("name", RARE, szName));
static_assert(ExcelFindUnsoundField(sgtRareFields.data(), sizeof(RARE)) == -1);

using UNIQUE = UNIQUE_ITEM_MODS_STRUCT;
// Ten properties without offset columns. Slots beyond "nummods" therefore get an nModOffset
// neither from the file nor from the loader.
constexpr auto sgtUniqueFields = ExcelFieldList(
    ITEM_CODE("code", UNIQUE, dwCode), EXCEL_FIELD_STRING("name", UNIQUE, szName), ITEM_BYTE("beta", UNIQUE, bBeta),
    ITEM_BYTE("transform", UNIQUE, bTransform), ITEM_BYTE("invtransform", UNIQUE, bInvTransform),
    ITEM_BYTE("transformcolor", UNIQUE, bTransformColor), ITEM_BYTE("nummods", UNIQUE, bNumMods),
    ITEM_DWORD("level", UNIQUE, nLevel), ITEM_PROPERTY3("itemmod", 1, UNIQUE, tProperties[0]),
    ITEM_PROPERTY3("itemmod", 2, UNIQUE, tProperties[1]), ITEM_PROPERTY3("itemmod", 3, UNIQUE, tProperties[2]),
    ITEM_PROPERTY3("itemmod", 4, UNIQUE, tProperties[3]), ITEM_PROPERTY3("itemmod", 5, UNIQUE, tProperties[4]),
    ITEM_PROPERTY3("itemmod", 6, UNIQUE, tProperties[5]), ITEM_PROPERTY3("itemmod", 7, UNIQUE, tProperties[6]),
    ITEM_PROPERTY3("itemmod", 8, UNIQUE, tProperties[7]), ITEM_PROPERTY3("itemmod", 9, UNIQUE, tProperties[8]),
    ITEM_PROPERTY3("itemmod", 10, UNIQUE, tProperties[9]));
static_assert(ExcelFindUnsoundField(sgtUniqueFields.data(), sizeof(UNIQUE)) == -1);

using SET = SET_ITEM_MODS_STRUCT;
// Takes the file's number and the slot apart, since the number is pasted into the column name as
// text: SET_MEMBER(3, 2) reads "item3" and "item3suffix" into tMembers[2]. The two arguments have
// to stay one apart.
#define SET_MEMBER(n, i)                                                               \
    ITEM_CODE("item" #n, SET, tMembers[i].dwCode),                                     \
        EXCEL_FIELD("item" #n "suffix", EXCEL_TYPE_STRING, 31, SET, tMembers[i].szSuffix)
// The same pairing for properties: SET_PROPERTY(25, 24) reads "propertymod25code" and its min and
// max into tProperties[24].
#define SET_PROPERTY(n, i) ITEM_PROPERTY3("propertymod", n, SET, tProperties[i])
constexpr auto sgtSetFields = ExcelFieldList(
    EXCEL_FIELD_STRING("name", SET, szName), EXCEL_FIELD_STRING("prefix", SET, szPrefix),
    ITEM_BYTE("numitems", SET, bNumItems), ITEM_BYTE("numproperties", SET, bNumProperties),
    ITEM_BYTE("transform", SET, bTransform), ITEM_BYTE("transformcolor", SET, bTransformColor),
    ITEM_DWORD("level", SET, nLevel), SET_MEMBER(1, 0), SET_MEMBER(2, 1), SET_MEMBER(3, 2), SET_MEMBER(4, 3),
    SET_MEMBER(5, 4), SET_MEMBER(6, 5), SET_PROPERTY(1, 0), SET_PROPERTY(2, 1), SET_PROPERTY(3, 2),
    SET_PROPERTY(4, 3), SET_PROPERTY(5, 4), SET_PROPERTY(6, 5), SET_PROPERTY(7, 6), SET_PROPERTY(8, 7),
    SET_PROPERTY(9, 8), SET_PROPERTY(10, 9), SET_PROPERTY(11, 10), SET_PROPERTY(12, 11), SET_PROPERTY(13, 12),
    SET_PROPERTY(14, 13), SET_PROPERTY(15, 14), SET_PROPERTY(16, 15), SET_PROPERTY(17, 16), SET_PROPERTY(18, 17),
    SET_PROPERTY(19, 18), SET_PROPERTY(20, 19), SET_PROPERTY(21, 20), SET_PROPERTY(22, 21), SET_PROPERTY(23, 22),
    SET_PROPERTY(24, 23), SET_PROPERTY(25, 24));
static_assert(ExcelFindUnsoundField(sgtSetFields.data(), sizeof(SET)) == -1);
#undef SET_MEMBER
#undef SET_PROPERTY

using GEM = GEM_ITEM_MODS_STRUCT;
// Three properties of one group. The first index of tProperties is the group, so "weaponmod2code"
// goes to tProperties[0][1] and "shieldmod2code" to tProperties[2][1].
#define GEM_GROUP(prefix, g)                                                           \
    ITEM_PROPERTY4(prefix, 1, GEM, tProperties[g][0]), ITEM_PROPERTY4(prefix, 2, GEM, tProperties[g][1]), \
        ITEM_PROPERTY4(prefix, 3, GEM, tProperties[g][2])
constexpr auto sgtGemFields = ExcelFieldList(
    EXCEL_FIELD_STRING("name", GEM, szName), ITEM_CODE("code", GEM, dwCode), ITEM_BYTE("nummods", GEM, bNumMods),
    ITEM_BYTE("transform", GEM, bTransform), GEM_GROUP("weaponmod", 0), GEM_GROUP("helmmod", 1),
    GEM_GROUP("shieldmod", 2));
static_assert(ExcelFindUnsoundField(sgtGemFields.data(), sizeof(GEM)) == -1);
#undef GEM_GROUP

using BOOK = BOOK_ITEM_MODS_STRUCT;
// The spell and skill columns are read like the rest, but the book loader replaces the spell
// number in every row and the two skill numbers where it finds the scroll's code.
constexpr auto sgtBookFields = ExcelFieldList(
    ITEM_BYTE("completed", BOOK, bCompleted), ITEM_BYTE("spellicon", BOOK, bSpellIcon),
    ITEM_DWORD("spelloffset", BOOK, nSpellOffset), ITEM_DWORD("skillscrolloffset", BOOK, nSkillScrollOffset),
    ITEM_DWORD("skillbookoffset", BOOK, nSkillBookOffset), ITEM_DWORD("basecost", BOOK, nBaseCost),
    ITEM_DWORD("costpercharge", BOOK, nCostPerCharge), ITEM_CODE("scrollspellcode", BOOK, dwScrollSpellCode),
    ITEM_CODE("bookspellcode", BOOK, dwBookSpellCode), EXCEL_FIELD_STRING("name", BOOK, szName));
static_assert(ExcelFindUnsoundField(sgtBookFields.data(), sizeof(BOOK)) == -1);

using HIQ = HIQUALITY_ITEM_MODS_STRUCT;
// Two properties and two effect texts per row; the loader turns the texts into string ids kept
// beside them.
constexpr auto sgtHiqualityFields = ExcelFieldList(
    ITEM_BYTE("armor", HIQ, bArmor), ITEM_BYTE("weapon", HIQ, bWeapon), ITEM_BYTE("shield", HIQ, bShield),
    ITEM_BYTE("scepter", HIQ, bScepter), ITEM_BYTE("wand", HIQ, bWand), ITEM_BYTE("staff", HIQ, bStaff),
    ITEM_BYTE("bow", HIQ, bBow), ITEM_BYTE("boots", HIQ, bBoots), ITEM_BYTE("gloves", HIQ, bGloves),
    ITEM_BYTE("belt", HIQ, bBelt), ITEM_BYTE("nummods", HIQ, bNumMods), ITEM_PROPERTY4("mod", 1, HIQ, tProperties[0]),
    ITEM_PROPERTY4("mod", 2, HIQ, tProperties[1]), EXCEL_FIELD_STRING("effect1", HIQ, szEffect1),
    EXCEL_FIELD_STRING("effect2", HIQ, szEffect2));
static_assert(ExcelFindUnsoundField(sgtHiqualityFields.data(), sizeof(HIQ)) == -1);

using LOWQ = LOW_QUALITY_ITEM_MODS_STRUCT;
constexpr auto sgtLowQualityFields = ExcelFieldList(EXCEL_FIELD_STRING("Name", LOWQ, szName));
static_assert(ExcelFindUnsoundField(sgtLowQualityFields.data(), sizeof(LOWQ)) == -1);

using RATIO = ITEM_RATIO_STRUCT;
constexpr auto sgtItemRatioFields = ExcelFieldList(
    ITEM_DWORD("Unique", RATIO, nUnique), ITEM_DWORD("UniqueDivisor", RATIO, nUniqueDivisor),
    ITEM_DWORD("Rare", RATIO, nRare), ITEM_DWORD("RareDivisor", RATIO, nRareDivisor), ITEM_DWORD("Set", RATIO, nSet),
    ITEM_DWORD("SetDivisor", RATIO, nSetDivisor), ITEM_DWORD("Magic", RATIO, nMagic),
    ITEM_DWORD("MagicDivisor", RATIO, nMagicDivisor), ITEM_DWORD("HiQuality", RATIO, nHiQuality),
    ITEM_DWORD("HiQualityDivisor", RATIO, nHiQualityDivisor), ITEM_DWORD("Normal", RATIO, nNormal),
    ITEM_DWORD("NormalDivisor", RATIO, nNormalDivisor));
static_assert(ExcelFindUnsoundField(sgtItemRatioFields.data(), sizeof(RATIO)) == -1);

constexpr auto sgtItemStatCostFields =
    ExcelFieldList(EXCEL_FIELD("divide", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nDivide),
                   EXCEL_FIELD("multiply", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nMultiply),
                   EXCEL_FIELD("add", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nAdd),
                   EXCEL_FIELD("ItemSpecific", EXCEL_TYPE_DWORD, 0, ITEM_STAT_COST_STRUCT, nItemSpecific));
static_assert(ExcelFindUnsoundField(sgtItemStatCostFields.data(), sizeof(ITEM_STAT_COST_STRUCT)) == -1);

// The shape of a gamble row while its file is being compiled. These rows are dropped at the end of
// the load, and the table that stays holds class ids.
struct GAMBLE_ROW_STRUCT {
    uint32_t dwCode;
};
constexpr auto sgtGambleFields = ExcelFieldList(ITEM_CODE(gszGambleCodeColumn, GAMBLE_ROW_STRUCT, dwCode));

#undef ITEM_PROPERTY4
#undef ITEM_PROPERTY3
#undef ITEM_BYTE
#undef ITEM_DWORD
#undef ITEM_CODE

/* ---- The descriptors ----------------------------------------------------------- */

MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtMagicItemModsDataTblDesc;
// Like its neighbours, zero until the first load, so lookups by index return null. In the two
// affix descriptors ptItemMods owns the joined array, and ptSuffixes and ptPrefixes point into it.
RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtRareItemModsDataTblDesc;
UNIQUE_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtUniqueItemModsDataTblDesc;
SET_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtSetItemModsDataTblDesc;
GEM_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtGemItemModsDataTblDesc;
BOOK_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtBookItemModsDataTblDesc;
HIQUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtHiqualityItemModsDataTblDesc;
LOW_QUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT sgtLowQualityItemModsDataTblDesc;
ITEM_RATIO_DATA_TBL_DESC_STRUCT sgtItemRatioDataTblDesc;
// Defined here because no getter hands this descriptor out. The rows are named ptItemMods, as in
// the other descriptors, so that sFreeRows works on it too.
struct ITEM_STAT_COST_DESC_STRUCT {
    int32_t nCount;
    ITEM_STAT_COST_STRUCT* ptItemMods;
};
ITEM_STAT_COST_DESC_STRUCT sgtItemStatCostDataTblDesc;
// Here ptItemMods points to class ids rather than to compiled rows.
GAMBLE_DATA_TBL_DESC_STRUCT sgtGambleDataTblDesc;

/* ---- Load steps ------------------------------------------------------------------ */

template <typename RECORD, size_t N>
RECORD* sCompile(const std::array<EXCEL_FIELD_STRUCT, N>& atFields, void* pBuffer, uint32_t dwSize,
                 uint32_t* pnRows) {
    // RECORD cannot be deduced and has to be named by the caller. It must be the record the list's
    // offsets were taken from, as its size sets the distance between rows.
    return static_cast<RECORD*>(DataTablesCompileTable(atFields.data(), static_cast<char*>(pBuffer), dwSize, pnRows,
                                                       static_cast<int32_t>(sizeof(RECORD))));
}

// Equal only when both texts end together, so "ac" does not match "acx". Case is folded for the
// letters A to Z alone.
bool sSameCodeIgnoringCase(const char* szA, const char* szB) {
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

/* The first nCount properties get the dispatch row of their code; an empty
 * code none. The slots after them keep what their columns gave. A count
 * above the row's slots resolves the slots there are: the item-property
 * code walks no further either. */
void sResolveProperties(const void* ptMods, ITEMPROPERTY_STRUCT* ptProperties, int nCount, int nSlots) {
    // Turns property codes into numbers once at load. ptProperties has to have nSlots entries;
    // ptMods is the owning row and is merely checked for null.
    TOVIK_ASSERT(ptMods);
    // The count comes from a byte of the file and may be as high as 255. With 3 slots a count of 7
    // becomes 3, which keeps the loop inside the row.
    if (nCount > nSlots) {
        nCount = nSlots;
    }
    for (int i = 0; i < nCount; ++i) {
        ITEMPROPERTY_STRUCT* ptProperty = &ptProperties[i];
        // Set before the search, so an offset read from the file never survives in a resolved
        // slot.
        ptProperty->nModOffset = -1;
        bool fFound = false;
        // Searched in table order up to the first match; should a code stand twice, the earlier
        // row counts.
        for (const MOD_CODE_STRUCT& tCode : gtModCodes) {
            if (sSameCodeIgnoringCase(ptProperty->szCode, tCode.szCode)) {
                ptProperty->nModOffset = tCode.nModOffset;
                fFound = true;
                break;
            }
        }
        // A code that is present but unknown is a fatal data error. A blank slot within the count
        // is allowed, so the test is skipped for it.
        if (ptProperty->szCode[0]) {
            TOVIK_ASSERT(fFound);
        }
    }
}

/* Three characters and a blank, the way the code columns store them. */
uint32_t sCodeOf(const char* szCode) {
    // "xyz" gives the bytes 78 79 7A 20, read as 0x207A7978. An empty text gives four blanks,
    // 0x20202020, not zero.
    uint8_t abCode[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 3 && szCode[i]; ++i) {
        abCode[i] = static_cast<uint8_t>(szCode[i]);
    }
    return static_cast<uint32_t>(abCode[0]) | static_cast<uint32_t>(abCode[1]) << 8 |
           static_cast<uint32_t>(abCode[2]) << 16 | static_cast<uint32_t>(abCode[3]) << 24;
}

/* The suffixes then the prefixes in one array of no pool. */
template <typename RECORD, typename DESC>
void sJoinAffixes(DESC* ptDesc, RECORD* ptSuffixes, uint32_t nSuffixes, RECORD* ptPrefixes, uint32_t nPrefixes) {
    // With 5 suffixes and 3 prefixes the array has 8 rows, and prefix 0 is row 5. Whoever stores
    // an affix index relies on this order.
    const uint32_t nCount = nSuffixes + nPrefixes;
    auto* ptAll =
        static_cast<RECORD*>(TovikPoolAlloc(nullptr, sizeof(RECORD) * nCount, sgszSourceFile, __LINE__, 0));
    // RECORD has to be a type that may be copied byte for byte. Both copies come before the frees,
    // as the compiled arrays are the source.
    std::memcpy(ptAll, ptSuffixes, sizeof(RECORD) * nSuffixes);
    std::memcpy(ptAll + nSuffixes, ptPrefixes, sizeof(RECORD) * nPrefixes);
    DataTablesFreeTable(ptSuffixes);
    DataTablesFreeTable(ptPrefixes);
    // From here on the descriptor owns the joined array, which came from the pool and so is
    // released by sFreeAffixes, not by DataTablesFreeTable.
    ptDesc->nCount = static_cast<int32_t>(nCount);
    ptDesc->ptItemMods = ptAll;
    ptDesc->ptSuffixes = ptAll;
    ptDesc->ptPrefixes = ptAll + nSuffixes;
}

template <typename DESC>
void sFreeAffixes(DESC* ptDesc) {
    // One free covers all three pointers, because the suffix and prefix starts lie in the same
    // array. nCount is left alone, so a row within the old bound asked for afterwards meets the
    // assertion in sGetRow.
    if (ptDesc->ptItemMods) {
        TovikPoolFree(nullptr, ptDesc->ptItemMods, sgszSourceFile, __LINE__, 0);
    }
    ptDesc->ptItemMods = nullptr;
    ptDesc->ptSuffixes = nullptr;
    ptDesc->ptPrefixes = nullptr;
}

// For tables that keep the compiled array itself. On a first load the pointer passed on is still
// null. The count stays, as in sFreeAffixes; a table that needs it cleared does so itself.
template <typename DESC>
void sFreeRows(DESC* ptDesc) {
    DataTablesFreeTable(ptDesc->ptItemMods);
    ptDesc->ptItemMods = nullptr;
}

/* The two files of an affix table are read together, so each is named for
 * fatal reports while it is compiled. */
class ITEM_FILE_SCOPE {
public:
    // Names the file on construction and clears the name on destruction, so both happen once on
    // every way out of the block.
    explicit ITEM_FILE_SCOPE(const char* szTableName) {
        char szPath[PLATFORM_MAX_PATH];
        TovikFormat(szPath, sizeof(szPath), "%s\\%s%s", DATATBLS_EXCEL_FOLDER, szTableName,
                    DATATBLS_TABLE_EXTENSION);
        TovikEnterDataFile(szPath);
    }
    ~ITEM_FILE_SCOPE() { TovikLeaveDataFile(); }
    // A copy would run the destructor a second time and leave the data file twice after entering
    // it once.
    ITEM_FILE_SCOPE(const ITEM_FILE_SCOPE&) = delete;
    ITEM_FILE_SCOPE& operator=(const ITEM_FILE_SCOPE&) = delete;
};

// The scope object lives to the end of the function, so a bad property code found after the
// compile is still reported under the right file. The returned rows belong to the caller, which
// passes them to sJoinAffixes.
MAGIC_ITEM_MODS_STRUCT* sCompileMagic(const char* szTableName, void* pBuffer, uint32_t dwSize, uint32_t* pnRows) {
    ITEM_FILE_SCOPE tScope(szTableName);
    MAGIC_ITEM_MODS_STRUCT* ptRows = sCompile<MAGIC_ITEM_MODS_STRUCT>(sgtMagicFields, pBuffer, dwSize, pnRows);
    for (uint32_t i = 0; i < *pnRows; ++i) {
        MAGIC_ITEM_MODS_STRUCT* ptMods = &ptRows[i];
        ptMods->wStringId = QuorlLangGetStringIndex(ptMods->szName);
        // The property count is the row's own, so slots past it keep the offset, min and max their
        // columns gave.
        sResolveProperties(ptMods, ptMods->tProperties, ptMods->bNumMods, MAGIC_ITEM_MODS_NUM_PROPERTIES);
    }
    return ptRows;
}

// The caller gets both the rows and, through pnRows, their count; the join needs the two together.
RARE_ITEM_MODS_STRUCT* sCompileRare(const char* szTableName, void* pBuffer, uint32_t dwSize, uint32_t* pnRows) {
    ITEM_FILE_SCOPE tScope(szTableName);
    RARE_ITEM_MODS_STRUCT* ptRows = sCompile<RARE_ITEM_MODS_STRUCT>(sgtRareFields, pBuffer, dwSize, pnRows);
    for (uint32_t i = 0; i < *pnRows; ++i) {
        ptRows[i].wStringId = QuorlLangGetStringIndex(ptRows[i].szName);
    }
    return ptRows;
}

/* The row lookup of every table but the stat costs: the bound first, then
 * the rows' presence. */
template <typename DESC>
auto sGetRow(DESC* ptDesc, int nIndex, const char* szAssertion) -> decltype(ptDesc->ptItemMods) {
    // Testing the bound first means that a table never loaded, with its count of 0, yields null. A
    // valid index into a freed table passes this test, since the count was kept, and then fails
    // the assertion, which carries the caller's text so that the report names the table.
    if (nIndex < 0 || nIndex >= ptDesc->nCount) {
        return nullptr;
    }
    TOVIK_ASSERT_TEXT(ptDesc->ptItemMods, szAssertion);
    return &ptDesc->ptItemMods[nIndex];
}

}  // namespace

extern "C" {

/* ---- Loaders ------------------------------------------------------------------------ */

/* Each loader first frees the table it fills, so that one loaded over
 * another replaces it rather than leaking it. */

void DataTablesLoadMagicItemMods(void* pSuffixes, uint32_t dwSuffixesSize, void* pPrefixes, uint32_t dwPrefixesSize) {
    // Both files are completed before anything is joined, and until then the descriptor holds no
    // rows. Suffix rows take the indexes from 0 and prefix rows follow them.
    DataTablesFreeMagicItemMods();
    uint32_t nSuffixes = 0;
    MAGIC_ITEM_MODS_STRUCT* ptSuffixes = sCompileMagic("magicsuffix", pSuffixes, dwSuffixesSize, &nSuffixes);
    uint32_t nPrefixes = 0;
    MAGIC_ITEM_MODS_STRUCT* ptPrefixes = sCompileMagic("magicprefix", pPrefixes, dwPrefixesSize, &nPrefixes);
    sJoinAffixes(&sgtMagicItemModsDataTblDesc, ptSuffixes, nSuffixes, ptPrefixes, nPrefixes);
}

// The same sequence for rare affixes, with the same order of suffixes before prefixes.
void DataTablesLoadRareItemMods(void* pSuffixes, uint32_t dwSuffixesSize, void* pPrefixes, uint32_t dwPrefixesSize) {
    DataTablesFreeRareItemMods();
    uint32_t nSuffixes = 0;
    RARE_ITEM_MODS_STRUCT* ptSuffixes = sCompileRare("raresuffix", pSuffixes, dwSuffixesSize, &nSuffixes);
    uint32_t nPrefixes = 0;
    RARE_ITEM_MODS_STRUCT* ptPrefixes = sCompileRare("rareprefix", pPrefixes, dwPrefixesSize, &nPrefixes);
    sJoinAffixes(&sgtRareItemModsDataTblDesc, ptSuffixes, nSuffixes, ptPrefixes, nPrefixes);
}

void DataTablesLoadUniqueItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeUniqueItemMods();
    uint32_t nRows = 0;
    UNIQUE_ITEM_MODS_STRUCT* ptRows = sCompile<UNIQUE_ITEM_MODS_STRUCT>(sgtUniqueFields, pBuffer, dwSize, &nRows);
    for (uint32_t i = 0; i < nRows; ++i) {
        UNIQUE_ITEM_MODS_STRUCT* ptMods = &ptRows[i];
        ptMods->wStringId = QuorlLangGetStringIndex(ptMods->szName);
        sResolveProperties(ptMods, ptMods->tProperties, ptMods->bNumMods, UNIQUE_ITEM_MODS_NUM_PROPERTIES);
    }
    // Stored after the loop, so the descriptor never shows rows whose ids and offsets are still
    // unresolved.
    sgtUniqueItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtUniqueItemModsDataTblDesc.ptItemMods = ptRows;
}

void DataTablesLoadSetItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeSetItemMods();
    uint32_t nRows = 0;
    SET_ITEM_MODS_STRUCT* ptRows = sCompile<SET_ITEM_MODS_STRUCT>(sgtSetFields, pBuffer, dwSize, &nRows);
    for (uint32_t i = 0; i < nRows; ++i) {
        SET_ITEM_MODS_STRUCT* ptMods = &ptRows[i];
        // Ids are looked up once here, so that later users need not search for the texts again.
        ptMods->wNameId = QuorlLangGetStringIndex(ptMods->szName);
        ptMods->wPrefixId = QuorlLangGetStringIndex(ptMods->szPrefix);
        // Runs over all member slots without regard to "numitems", so unused slots have their
        // suffix text looked up as well.
        for (SET_ITEM_MEMBER_STRUCT& tMember : ptMods->tMembers) {
            tMember.wSuffixId = QuorlLangGetStringIndex(tMember.szSuffix);
        }
        /* Every slot, whatever "numproperties" says. */
        sResolveProperties(ptMods, ptMods->tProperties, SET_ITEM_MODS_NUM_PROPERTIES, SET_ITEM_MODS_NUM_PROPERTIES);
    }
    sgtSetItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtSetItemModsDataTblDesc.ptItemMods = ptRows;
}

// Unlike the other string ids set in this file, a gem's comes from its item code rather than from
// its name column.
void DataTablesLoadGemItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeGemItemMods();
    uint32_t nRows = 0;
    GEM_ITEM_MODS_STRUCT* ptRows = sCompile<GEM_ITEM_MODS_STRUCT>(sgtGemFields, pBuffer, dwSize, &nRows);
    for (uint32_t i = 0; i < nRows; ++i) {
        GEM_ITEM_MODS_STRUCT* ptMods = &ptRows[i];
        /* The key is the code's three characters, a blank ending it early. */
        char szKey[4] = {};
        // The code 0x20206261 yields the key "ab": the blank in third place turns into the
        // terminator. A full three-character code is ended by szKey[3], which stays zero. Item
        // names are looked up with keys of the same form.
        for (int c = 0; c < 3; ++c) {
            const char ch = static_cast<char>((ptMods->dwCode >> (8 * c)) & 0xFF);
            szKey[c] = ch == ' ' ? '\0' : ch;
        }
        ptMods->wStringId = QuorlLangGetStringIndex(szKey);
        // The one count applies to each group separately: with "nummods" 2 the first two
        // properties of the weapon, helm and shield groups are resolved, six in all.
        for (ITEMPROPERTY_STRUCT* ptGroup : ptMods->tProperties) {
            sResolveProperties(ptMods, ptGroup, ptMods->bNumMods, GEM_ITEM_MODS_NUM_PROPERTIES);
        }
    }
    sgtGemItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtGemItemModsDataTblDesc.ptItemMods = ptRows;
}

// Ties each book to the spell whose scroll it holds, by comparing its scroll code with the
// compiled-in spell table.
void DataTablesLoadBookItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeBookItemMods();
    uint32_t nRows = 0;
    BOOK_ITEM_MODS_STRUCT* ptRows = sCompile<BOOK_ITEM_MODS_STRUCT>(sgtBookFields, pBuffer, dwSize, &nRows);
    for (uint32_t i = 0; i < nRows; ++i) {
        BOOK_ITEM_MODS_STRUCT* ptStats = &ptRows[i];
        TOVIK_ASSERT(ptStats);
        ptStats->wStringId = QuorlLangGetStringIndex(ptStats->szName);
        /* Only a spell row's first code names a scroll; a book whose scroll
         * code is in no row keeps the file's skills. */
        ptStats->nSpellOffset = -1;
        // The file's "spelloffset" value is already gone at this point, so a book that matches
        // nothing ends with -1. The loop runs to the end, and a later match would override an
        // earlier one.
        for (const SPELL_FUNCTION_CODE_STRUCT& tSpell : gtSpellFunctionCodes) {
            if (ptStats->dwScrollSpellCode == sCodeOf(tSpell.szFirstCode)) {
                ptStats->nSpellOffset = tSpell.nSpellFunction;
                // The skills are replaced together with the spell number, so that all three come
                // from the same spell row.
                ptStats->nSkillScrollOffset = tSpell.nScrollSkill;
                ptStats->nSkillBookOffset = tSpell.nBookSkill;
            }
        }
    }
    sgtBookItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtBookItemModsDataTblDesc.ptItemMods = ptRows;
}

void DataTablesLoadHiqualityItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeHiqualityItemMods();
    uint32_t nRows = 0;
    HIQUALITY_ITEM_MODS_STRUCT* ptRows =
        sCompile<HIQUALITY_ITEM_MODS_STRUCT>(sgtHiqualityFields, pBuffer, dwSize, &nRows);
    // Property codes of all rows are resolved before any effect text is looked up, so an unknown
    // code ends the load before the second loop starts.
    for (uint32_t i = 0; i < nRows; ++i) {
        sResolveProperties(&ptRows[i], ptRows[i].tProperties, ptRows[i].bNumMods, HIQUALITY_ITEM_MODS_NUM_PROPERTIES);
    }
    for (uint32_t i = 0; i < nRows; ++i) {
        ptRows[i].wEffect1Id = QuorlLangGetStringIndex(ptRows[i].szEffect1);
        ptRows[i].wEffect2Id = QuorlLangGetStringIndex(ptRows[i].szEffect2);
    }
    sgtHiqualityItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtHiqualityItemModsDataTblDesc.ptItemMods = ptRows;
}

void DataTablesLoadLowQualityItemMods(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeLowQualityItemMods();
    uint32_t nRows = 0;
    LOW_QUALITY_ITEM_MODS_STRUCT* ptRows =
        sCompile<LOW_QUALITY_ITEM_MODS_STRUCT>(sgtLowQualityFields, pBuffer, dwSize, &nRows);
    // The name's string id is the one derived field of this table; it has no properties to
    // resolve.
    for (uint32_t i = 0; i < nRows; ++i) {
        ptRows[i].wStringId = QuorlLangGetStringIndex(ptRows[i].szName);
    }
    sgtLowQualityItemModsDataTblDesc.nCount = static_cast<int32_t>(nRows);
    sgtLowQualityItemModsDataTblDesc.ptItemMods = ptRows;
}

void DataTablesLoadItemRatio(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeItemRatio();
    uint32_t nRows = 0;
    // Nothing is derived for ratios, so the compiled array goes straight into the descriptor,
    // which then owns it.
    sgtItemRatioDataTblDesc.ptItemMods = sCompile<ITEM_RATIO_STRUCT>(sgtItemRatioFields, pBuffer, dwSize, &nRows);
    sgtItemRatioDataTblDesc.nCount = static_cast<int32_t>(nRows);
}

// Rows are addressed by stat number, so the file needs exactly one row per stat, in stat order.
void DataTablesLoadItemStatCost(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeItemStatCost();
    uint32_t nSize = 0;
    ITEM_STAT_COST_STRUCT* ptRows = sCompile<ITEM_STAT_COST_STRUCT>(sgtItemStatCostFields, pBuffer, dwSize, &nSize);
    // nSize counts rows, not bytes. A file with a row too few or too many ends the process here,
    // before the table is put to use.
    TOVIK_ASSERT_TEXT(nSize == NUM_STATS, "nSize == NUM_STATS");
    sgtItemStatCostDataTblDesc.nCount = static_cast<int32_t>(nSize);
    sgtItemStatCostDataTblDesc.ptItemMods = ptRows;
}

// Replaces item codes by class ids, using the tree of the item base table. Were that table not
// loaded yet, no code would be found and the gamble table would come out empty without any report.
// The ids are fixed at this moment, so a change in the item table calls for loading this one
// again.
void DataTablesLoadGamble(void* pBuffer, uint32_t dwSize) {
    DataTablesFreeGamble();
    uint32_t nRows = 0;
    GAMBLE_ROW_STRUCT* ptRows = sCompile<GAMBLE_ROW_STRUCT>(sgtGambleFields, pBuffer, dwSize, &nRows);
    // Sized for the case that every row finds its item. Rows that do not leave unused room at the
    // end, which nCount does not cover.
    auto* pnClasses =
        static_cast<int32_t*>(TovikPoolAlloc(nullptr, sizeof(int32_t) * nRows, sgszSourceFile, __LINE__, 0));
    int32_t nCount = 0;
    for (uint32_t i = 0; i < nRows; ++i) {
        const int nClass = DataTablesGetItemIndexByCode(ptRows[i].dwCode);
        // Unknown codes are skipped and the rest close up: classes 12, -1, 7, 12 are stored as 12,
        // 7, 12 with a count of 3. Order and repeats are kept. The test has to let 0 through, as
        // it is the first item's class.
        if (nClass >= 0) {
            pnClasses[nCount++] = nClass;
        }
    }
    // The codes have served their purpose; the class ids live in their own array.
    DataTablesFreeTable(ptRows);
    sgtGambleDataTblDesc.nCount = nCount;
    sgtGambleDataTblDesc.ptItemMods = pnClasses;
}

/* ---- Frees ---------------------------------------------------------------------------- */

void DataTablesFreeMagicItemMods(void) { sFreeAffixes(&sgtMagicItemModsDataTblDesc); }
void DataTablesFreeRareItemMods(void) { sFreeAffixes(&sgtRareItemModsDataTblDesc); }
// This and the following frees up to the ratio table go through sFreeRows, because a table read
// from one file keeps the array the compiler returned. The two affix tables above own a joined
// pool array instead.
void DataTablesFreeUniqueItemMods(void) { sFreeRows(&sgtUniqueItemModsDataTblDesc); }
void DataTablesFreeSetItemMods(void) { sFreeRows(&sgtSetItemModsDataTblDesc); }
void DataTablesFreeGemItemMods(void) { sFreeRows(&sgtGemItemModsDataTblDesc); }
void DataTablesFreeBookItemMods(void) { sFreeRows(&sgtBookItemModsDataTblDesc); }
void DataTablesFreeHiqualityItemMods(void) { sFreeRows(&sgtHiqualityItemModsDataTblDesc); }
void DataTablesFreeLowQualityItemMods(void) { sFreeRows(&sgtLowQualityItemModsDataTblDesc); }
void DataTablesFreeItemRatio(void) { sFreeRows(&sgtItemRatioDataTblDesc); }

/* The stat cost getter tests only its bound, so the count goes with the
 * rows. */
void DataTablesFreeItemStatCost(void) {
    sFreeRows(&sgtItemStatCostDataTblDesc);
    sgtItemStatCostDataTblDesc.nCount = 0;
}

void DataTablesFreeGamble(void) {
    // The ids came from the pool, so neither of the shared helpers' pairings of array and count
    // fits: this frees to the pool and also clears the count, which readers of the descriptor use
    // as their bound.
    if (sgtGambleDataTblDesc.ptItemMods) {
        TovikPoolFree(nullptr, sgtGambleDataTblDesc.ptItemMods, sgszSourceFile, __LINE__, 0);
    }
    sgtGambleDataTblDesc.ptItemMods = nullptr;
    sgtGambleDataTblDesc.nCount = 0;
}

/* ---- Lookups ------------------------------------------------------------------------------ */

MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetMagicItemModsDesc(void) { return &sgtMagicItemModsDataTblDesc; }
// Suffixes and prefixes share one index range here; the descriptor's ptPrefixes shows where the
// second part begins.
MAGIC_ITEM_MODS_STRUCT* DataTablesGetMagicItemMods(int nIndex) {
    return sGetRow(&sgtMagicItemModsDataTblDesc, nIndex, "sgtMagicItemModsDataTblDesc.ptItemMods");
}
// The descriptor getters return the address of the static itself, so the pointer stays good across
// loads while the rows it leads to do not.
RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetRareItemModsDesc(void) { return &sgtRareItemModsDataTblDesc; }
RARE_ITEM_MODS_STRUCT* DataTablesGetRareItemMods(int nIndex) {
    return sGetRow(&sgtRareItemModsDataTblDesc, nIndex, "sgtRareItemModsDataTblDesc.ptItemMods");
}
UNIQUE_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetUniqueItemModsDesc(void) {
    return &sgtUniqueItemModsDataTblDesc;
}
// The returned row belongs to the table and is gone once the table is freed or loaded again; this
// holds for the other row getters too.
UNIQUE_ITEM_MODS_STRUCT* DataTablesGetUniqueItemMods(int nIndex) {
    return sGetRow(&sgtUniqueItemModsDataTblDesc, nIndex, "sgtUniqueItemModsDataTblDesc.ptItemMods");
}
SET_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetSetItemModsDesc(void) { return &sgtSetItemModsDataTblDesc; }
SET_ITEM_MODS_STRUCT* DataTablesGetSetItemMods(int nIndex) {
    return sGetRow(&sgtSetItemModsDataTblDesc, nIndex, "sgtSetItemModsDataTblDesc.ptItemMods");
}
HIQUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetHiqualityItemModsDesc(void) {
    return &sgtHiqualityItemModsDataTblDesc;
}
HIQUALITY_ITEM_MODS_STRUCT* DataTablesGetHiqualityItemMods(int nIndex) {
    return sGetRow(&sgtHiqualityItemModsDataTblDesc, nIndex, "sgtHiqualityItemModsDataTblDesc.ptItemMods");
}
LOW_QUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetLowQualityItemModsDesc(void) {
    return &sgtLowQualityItemModsDataTblDesc;
}
LOW_QUALITY_ITEM_MODS_STRUCT* DataTablesGetLowQualityItemMods(int nIndex) {
    return sGetRow(&sgtLowQualityItemModsDataTblDesc, nIndex, "sgtLowQualityItemModsDataTblDesc.ptItemMods");
}
GEM_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetGemItemModsDesc(void) { return &sgtGemItemModsDataTblDesc; }
GEM_ITEM_MODS_STRUCT* DataTablesGetGemItemMods(int nIndex) {
    return sGetRow(&sgtGemItemModsDataTblDesc, nIndex, "sgtGemItemModsDataTblDesc.ptItemMods");
}
BOOK_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetBookItemModsDesc(void) { return &sgtBookItemModsDataTblDesc; }
BOOK_ITEM_MODS_STRUCT* DataTablesGetBookItemMods(int nIndex) {
    return sGetRow(&sgtBookItemModsDataTblDesc, nIndex, "sgtBookItemModsDataTblDesc.ptItemMods");
}
ITEM_RATIO_DATA_TBL_DESC_STRUCT* DataTablesGetItemRatioDesc(void) { return &sgtItemRatioDataTblDesc; }
// The caller passes an item class, not a row number. ITEMSGetItemRatioRow picks the row, and a
// result outside the table comes back as null. The second argument has no effect.
ITEM_RATIO_STRUCT* DataTablesGetItemRatio(int nClass, int /*nUnused*/) {
    return sGetRow(&sgtItemRatioDataTblDesc, ITEMSGetItemRatioRow(nClass), "sgtItemRatioDataTblDesc.ptItemMods");
}
// There is no getter for a single gamble row: callers take the descriptor and walk ptItemMods up
// to nCount themselves.
GAMBLE_DATA_TBL_DESC_STRUCT* DataTablesGetGambleDesc(void) { return &sgtGambleDataTblDesc; }

const ITEM_STAT_COST_STRUCT* DataTablesGetItemStatCost(int nStat) {
    // Casting both sides makes a negative stat a huge number that fails the same test. The rows
    // are not checked for null, which works because a count above 0 is stored only along with them
    // and the free sets it back to 0.
    if (static_cast<uint32_t>(nStat) >= static_cast<uint32_t>(sgtItemStatCostDataTblDesc.nCount)) {
        return nullptr;
    }
    return &sgtItemStatCostDataTblDesc.ptItemMods[nStat];
}

}  // extern "C"
