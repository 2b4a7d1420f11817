/*
 * Every table loader, reading its file through the mounted data folders.
 *
 * Input: one selector byte that picks the loader (below, modulo their
 * number; a new loader goes at the end, so that saved inputs with small
 * selectors keep theirs; 255 is the preset table with its files
 * preloaded), then the bytes
 * of that loader's file. The data set is loaded
 * whole once at start. For each input the harness writes the bytes to the
 * table's path in the scratch folder (mounted above the data set), frees
 * the picked table, loads it through the same read the data-table manager
 * makes, reads it back through its getters, and frees it again; then the
 * scratch file goes and the table is loaded again from the data set, so the
 * next input meets the tables a host would have.
 *
 * Loaders that read further files (the level types' tile files, the preset
 * and substitution map files) read them from the data set, wherever the
 * fuzzed table points.
 */
#include <cstring>
#include <string>
#include <vector>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/FieldTbls.h"
#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/MonsterTblsInternal.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "DATATBLS/TableConstants.h"
#include "DATATBLS/TokTbls.h"
#include "Excel/Excel.h"
#include "FuzzHarness.h"
#include "RANDOM/Random.h"
#include "SRC/Archive.h"
#include "UNITS/Units.h"

namespace {

// The argument must be a string literal, since the path is built by joining adjacent literals:
// EXCEL_PATH("belts") becomes DATA\GLOBAL\EXCEL\belts.txt. A variable would not compile here.
#define EXCEL_PATH(name) "DATA\\GLOBAL\\EXCEL\\" name ".txt"

// Reads through the mounted folders, so the same path gives the fuzzed bytes while a scratch file
// stands there and the data set's file otherwise. That lets one function serve both as load and as
// restore. No caller here frees the buffer; each hands it on to a table loader or to ExcelOpen.
void* sRead(const char* szPath, uint32_t* pdwSize) {
    return ArchiveReadFile(nullptr, szPath, pdwSize, "fuzz tables", __LINE__);
}

// The three item files go to the loader in one call, so the weapons, armor and misc selectors
// share this function. Whichever of them is fuzzed, the other two come from the data set.
void sLoadItemStats() {
    uint32_t dwWeapons = 0, dwArmor = 0, dwMisc = 0;
    void* pWeapons = sRead(EXCEL_PATH("weapons"), &dwWeapons);
    void* pArmor = sRead(EXCEL_PATH("armor"), &dwArmor);
    void* pMisc = sRead(EXCEL_PATH("misc"), &dwMisc);
    DataTablesLoadItemStats(pWeapons, dwWeapons, pArmor, dwArmor, pMisc, dwMisc);
}

// A round trip from row to code and back to a class. The class found has to lie within the table
// but need not equal i, so two rows with the same code both pass.
void sReadItemStats() {
    ITEM_STATS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetItemStatsDesc();
    for (uint32_t i = 0; i < ptDesc->nCount; ++i) {
        ITEM_STATS_STRUCT* ptStats = DataTablesGetItemStats(static_cast<int>(i));
        // Starting at -1 means that a lookup which returns a row but leaves the class unset is
        // still reported. The test for a negative class also has to come before the cast, which
        // would turn -1 into a huge unsigned number.
        int nClass = -1;
        if (!ptStats || DataTablesGetItemStatsByCode(ptStats->dwCode, &nClass) == nullptr || nClass < 0 ||
            static_cast<uint32_t>(nClass) >= ptDesc->nCount) {
            fuzzharness::Finding("item row %u is not found by its own code", i);
        }
    }
}

// Serves the loaders that take just one buffer and its size. Loaders with further arguments or a
// second file have their own wrappers.
void sLoadText(const char* szPath, void (*pfnLoader)(void*, uint32_t)) {
    uint32_t dwSize = 0;
    void* pBuffer = sRead(szPath, &dwSize);
    pfnLoader(pBuffer, dwSize);
}

// bPreload is 1 just for the preset table behind selector 255. The ordinary preset selector passes
// 0, and so do both restores.
void sLoadPresets(int bPreload) {
    uint32_t dwSize = 0;
    void* pBuffer = sRead(EXCEL_PATH("lvlprest"), &dwSize);
    DataTablesLoadPresetDefs(pBuffer, dwSize, bPreload);
}

// The two switches give the lvlsub file three selectors: neither on, the second on, or the first
// on. Each of them restores with both off, so a preload does not outlast its input.
void sLoadSubs(int bPreloadLevelFiles, int bPreloadSubFiles) {
    uint32_t dwSize = 0;
    void* pBuffer = sRead(EXCEL_PATH("lvlsub"), &dwSize);
    DataTablesLoadTileSubs(nullptr, pBuffer, dwSize, bPreloadLevelFiles, bPreloadSubFiles);
}

// The automap loader takes an extra leading argument, null here, so it does not fit the function
// type sLoadText expects.
void sLoadAutomap() {
    uint32_t dwSize = 0;
    void* pBuffer = sRead(EXCEL_PATH("automap"), &dwSize);
    DataTablesLoadAutomap(nullptr, pBuffer, dwSize);
}

// Not a text table in the EXCEL folder, so EXCEL_PATH cannot build it. The loader's table row and
// sLoadField both use this constant; with two different paths the fuzzed bytes would be written to
// one file and another one loaded.
constexpr const char* FIELD_PATH = "DATA\\GLOBAL\\expfield.quorl";

void sLoadField() {
    uint32_t dwSize = 0;
    void* pBuffer = sRead(FIELD_PATH, &dwSize);
    DataTablesLoadField(pBuffer, dwSize);
}

// The results are thrown away: the calls themselves are the test, as in the other readers that
// ignore what a getter returns. Level 0 is left out here, while sReadLevelDefs asks for it too.
void sReadLevels() {
    for (int i = 1; i < NUM_LEVEL_IDS; ++i) {
        DataTablesGetLevelStats(i);
        DataTablesGetLevelRain(i);
    }
}

void sReadLevelDefs() {
    for (int i = 0; i < NUM_LEVEL_IDS; ++i) {
        DataTablesGetLevelDef(i);
    }
    // Begins at 0 so that the loop below does not touch pnLevels unless the getter reports
    // entries.
    int32_t nCount = 0;
    int32_t* pnLevels = DataTablesGetPortalLevels(&nCount);
    for (int32_t i = 0; i < nCount; ++i) {
        // Valid portal levels run from 0 to NUM_PORTAL_LEVEL_IDS - 1. The ids come out of the
        // loaded table, so a value from a fuzzed file would show up here.
        if (pnLevels[i] < 0 || pnLevels[i] >= NUM_PORTAL_LEVEL_IDS) {
            fuzzharness::Finding("portal level %d out of range", pnLevels[i]);
        }
    }
}

void sReadSubs() {
    // Walks the rows from the one returned for type 0 up to the end pointer. A null start skips
    // the loop, so a table without that row is no finding.
    for (TILE_SUBS_STRUCT* ptSubs = DataTablesGetTileSubs(0); ptSubs && ptSubs < DataTablesGetTileSubsEnd();
         ++ptSubs) {
        // The search is bounded by the array's size, so a name that fills it completely is caught
        // without reading into the next field, as strlen would.
        if (!std::memchr(ptSubs->szFile, 0, sizeof(ptSubs->szFile))) {
            fuzzharness::Finding("a substitution file name without its terminator");
        }
    }
    // The 64 types are a fixed range, not taken from the loaded rows, so the lookup is also asked
    // for types that the fuzzed file may not mention.
    for (int nType = 0; nType < 64; ++nType) {
        DataTablesGetTileSubs(nType);
    }
}

// Asks for tiles 0 to 3 of each level type from 1 up, with the last two arguments left at 0. What
// comes back is not checked.
void sReadAutomap() {
    for (int eType = 1; eType < NUM_LEVEL_TYPES; ++eType) {
        for (int nTile = 0; nTile < 4; ++nTile) {
            DataTablesGetAutomapCel(eType, nTile, 0, 0);
        }
    }
}

void sReadField() {
    int32_t nX = 0, nY = 0;
    DataTablesFieldGetCenter(&nX, &nY);
    // The cast makes the product 64 bits wide. In 32 bits a field of 65536 by 65536 would wrap to
    // 0 and could agree with a cell count of 0.
    if (DataTablesFieldGetWidth() * static_cast<int64_t>(DataTablesFieldGetHeight()) !=
        DataTablesFieldGetCellCount()) {
        fuzzharness::Finding("field cells do not match its size");
    }
}

/* The data rows of a table file as the text-table reader counts them: the
 * count its loader keeps, which some tables do not show. Read again from
 * the fuzzed file once it has loaded. */
int32_t sRowCount(const char* szPath) {
    // This relies on being called from a reader, since sRunLoader removes the scratch file after
    // the readers have run. Later the same path would give the data set's file, and its row count
    // might not fit the loaded table.
    uint32_t dwSize = 0;
    char* pBuffer = static_cast<char*>(sRead(szPath, &dwSize));
    EXCEL_FILE_STRUCT* ptFile = ExcelOpen(pBuffer, dwSize);
    const uint32_t nRows = ExcelGetRowCount(ptFile);
    ExcelClose(ptFile);
    // Signed, so that the readers can compare it with their int32_t indexes and with the signed
    // counts of the table getters.
    return static_cast<int32_t>(nRows);
}

/* Every string field of a row holds its terminator. */
void sCheckRowStrings(const char* szTable, const EXCEL_FIELD_STRUCT* ptFields, const void* pRow, int32_t nRow) {
    // The field list carries no count: it has to end with an EXCEL_TYPE_END entry, or the walk
    // runs past it.
    for (; ptFields->nType != EXCEL_TYPE_END; ++ptFields) {
        // Offsets are in bytes from the start of the row, and the search covers nLength + 1 bytes,
        // so the terminator may sit just after the longest text. A field with an nLength of 31 is
        // searched over 32 bytes. Type 7 is held to the same rule as EXCEL_TYPE_STRING.
        if ((ptFields->nType == EXCEL_TYPE_STRING || ptFields->nType == 7) &&
            !std::memchr(static_cast<const uint8_t*>(pRow) + ptFields->nOffset, 0, ptFields->nLength + 1)) {
            fuzzharness::Finding("%s row %d: string field %s holds no terminator", szTable, nRow, ptFields->szName);
        }
    }
}

// Compares two ways to the same value, the velocity getter and the row's own bVel, and then checks
// the row's strings.
void sReadMissiles() {
    const int32_t nRows = sRowCount(EXCEL_PATH("missiles"));
    // The file decides how many rows there are, so the loop is also capped by the number of
    // missile classes. Rows beyond that are not looked up.
    for (int32_t i = 0; i < nRows && i < NUM_MISSILE_CLASSES; ++i) {
        const MISSILE_STATS_STRUCT* ptStats = DataTablesGetMissileStats(i);
        if (DataTablesGetMissileVel(i) != ptStats->bVel) {
            fuzzharness::Finding("missile %d: the velocity getter and the row differ", i);
        }
        sCheckRowStrings("missiles", DataTablesGetMissileFields(), ptStats, i);
    }
}

void sReadOverlays() {
    const int32_t nRows = sRowCount(EXCEL_PATH("overlay"));
    for (int32_t i = 0; i < nRows; ++i) {
        const OVERLAY_STATS_STRUCT* ptStats = DataTablesGetOverlayStats(i);
        // Zeroed so that a getter which reports no light and leaves the radii alone still meets
        // the rule below.
        int32_t nInitRadius = 0, nRadius = 0;
        uint8_t bRed = 0, bGreen = 0, bBlue = 0;
        const int32_t bLight = DataTablesGetOverlayLight(i, &nInitRadius, &nRadius, &bRed, &bGreen, &bBlue);
        DataTablesGetOverlayFrames(i);
        DataTablesGetOverlayPreDraw(i);
        DataTablesGetOverlayXoffset(i);
        DataTablesGetOverlayYoffset(i);
        DataTablesGetOverlayTrans(i);
        DataTablesGetOverlay1ofN(i);
        DataTablesGetOverlayDir(i);
        // The right side is a bool, so the light flag must be exactly 1 when at least one radius
        // is not zero and exactly 0 when both are. Radii 0 and 3 need a 1; a flag of 2 would be
        // reported as well. The colours are fetched but not compared.
        if (bLight != (nInitRadius != 0 || nRadius != 0)) {
            fuzzharness::Finding("overlay %d: light %d with radii %d and %d", i, bLight, nInitRadius, nRadius);
        }
        sCheckRowStrings("overlay", DataTablesGetOverlayFields(), ptStats, i);
    }
}

void sReadObjects() {
    const int32_t nRows = sRowCount(EXCEL_PATH("objects"));
    for (int32_t i = 0; i < nRows; ++i) {
        const OBJECT_STATS_STRUCT* ptStats = DataTablesGetObjectStats(i);
        // Looks at the last character alone, which is stricter than sNameEnds: a name that ends
        // early but has something other than zero in its last place is still a finding.
        if (ptStats->wszName[OBJECT_NAME_CHARS - 1] != 0) {
            fuzzharness::Finding("object %d: the localized name holds no terminator", i);
        }
        sCheckRowStrings("objects", DataTablesGetObjectFields(), ptStats, i);
    }
}

void sReadObjGroups() {
    const int32_t nRows = sRowCount(EXCEL_PATH("objgroup"));
    for (int32_t i = 0; i < nRows; ++i) {
        const OBJECT_GROUP_STRUCT* ptGroup = DataTablesGetObjGroup(i);
        // The getter signals an unknown group with null, so each index below the row count has to
        // give a row.
        if (!ptGroup) {
            fuzzharness::Finding("object group %d of %d not found", i, nRows);
        }
        sCheckRowStrings("objgroup", DataTablesGetObjGroupFields(), ptGroup, i);
    }
    // The counterpart of the loop: the first index past the end and -1 must both give null. With 5
    // rows, 0 to 4 are found while 5 and -1 are not.
    if (DataTablesGetObjGroup(nRows) || DataTablesGetObjGroup(-1)) {
        fuzzharness::Finding("an object group beyond the %d rows", nRows);
    }
}

void sReadShrines() {
    const int32_t nRows = sRowCount(EXCEL_PATH("shrines"));
    // The count is compared before the loop because the loop runs by the file's row count. A table
    // that kept fewer rows is reported before a missing one is asked for.
    if (DataTablesGetShrineCount() != nRows) {
        fuzzharness::Finding("%d shrines in %d rows", DataTablesGetShrineCount(), nRows);
    }
    for (int32_t i = 0; i < nRows; ++i) {
        sCheckRowStrings("shrines", DataTablesGetShrineFields(), DataTablesGetShrine(i), i);
    }
}

void sReadInventory() {
    const int32_t nRows = sRowCount(EXCEL_PATH("inventory"));
    if (DataTablesGetInventoryCount() != nRows) {
        fuzzharness::Finding("%d inventory layouts in %d rows", DataTablesGetInventoryCount(), nRows);
    }
    for (int32_t i = 0; i < nRows; ++i) {
        // The getters fill these locals and nothing compares them afterwards. The point is to make
        // each layout's rectangle, grid and slots be read and copied out.
        INVENTORY_RECT_STRUCT tRect;
        INVENTORY_GRID_STRUCT tGrid;
        INVENTORY_SLOT_STRUCT tSlot;
        DataTablesGetInventoryRect(i, &tRect);
        DataTablesGetInventoryGrid(i, &tGrid);
        for (int32_t nSlot = 0; nSlot < NUM_INVENTORY_SLOTS; ++nSlot) {
            DataTablesGetInventorySlot(i, &tSlot, nSlot);
        }
    }
}

/* ---- The item modifier tables -------------------------------------------------- */

/* A resolved property names a dispatch row or none. */
void sCheckProperties(const char* szTable, int32_t nRow, const ITEMPROPERTY_STRUCT* ptProperties, int nCount,
                      int nSlots) {
    // nCount often comes from the row itself, so nSlots, the real length of the array, bounds the
    // loop too. A row that claims 9 properties with 3 slots has 3 of them checked, and the claim
    // alone is no finding.
    for (int n = 0; n < nCount && n < nSlots; ++n) {
        const int32_t nOffset = ptProperties[n].nModOffset;
        // -1 stands for no dispatch row and is allowed; otherwise the offset must be a valid
        // index, from 0 to NUM_ITEM_MOD_CODES - 1.
        if (nOffset < -1 || nOffset >= NUM_ITEM_MOD_CODES) {
            fuzzharness::Finding("%s row %d: property %d resolved to %d", szTable, nRow, n, nOffset);
        }
        if (!std::memchr(ptProperties[n].szCode, 0, sizeof(ptProperties[n].szCode))) {
            fuzzharness::Finding("%s row %d: property %d's code holds no terminator", szTable, nRow, n);
        }
    }
}

// Each box can be had in two ways, within the whole belt's stats and through the getter for one
// box. The two are compared byte for byte.
void sReadBelts() {
    const int32_t nRows = sRowCount(EXCEL_PATH("belts"));
    if (DataTablesGetBeltCount() != nRows) {
        fuzzharness::Finding("%d belts in %d rows", DataTablesGetBeltCount(), nRows);
    }
    for (int32_t i = 0; i < nRows; ++i) {
        BELT_INIT_STATS_STRUCT tBelt;
        BELT_RECT_STRUCT tBox;
        DataTablesGetBeltInitStats(i, &tBelt);
        for (int32_t nBox = 0; nBox < NUM_BELT_BOXES; ++nBox) {
            DataTablesGetBeltBox(i, &tBox, nBox);
            if (std::memcmp(&tBox, &tBelt.tBoxes[nBox], sizeof(tBox)) != 0) {
                fuzzharness::Finding("belt %d box %d differs between its two copies", i, nBox);
            }
        }
    }
}

// Suffixes come first, both in the parameters here and in the call to the loader. Both are plain
// strings, so the compiler would not notice a swap.
void sLoadAffixes(const char* szSuffixes, const char* szPrefixes,
                  void (*pfnLoader)(void*, uint32_t, void*, uint32_t)) {
    uint32_t dwSuffixes = 0, dwPrefixes = 0;
    void* pSuffixes = sRead(szSuffixes, &dwSuffixes);
    void* pPrefixes = sRead(szPrefixes, &dwPrefixes);
    pfnLoader(pSuffixes, dwSuffixes, pPrefixes, dwPrefixes);
}

// Serves the magicsuffix and the magicprefix selector alike: the fuzzed file is loaded together
// with the data set's file for the other half. sLoadRare works the same way for its pair.
void sLoadMagic() { sLoadAffixes(EXCEL_PATH("magicsuffix"), EXCEL_PATH("magicprefix"), DataTablesLoadMagicItemMods); }
void sLoadRare() { sLoadAffixes(EXCEL_PATH("raresuffix"), EXCEL_PATH("rareprefix"), DataTablesLoadRareItemMods); }

void sReadMagic() {
    const MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetMagicItemModsDesc();
    for (int32_t i = 0; i < ptDesc->nCount; ++i) {
        const MAGIC_ITEM_MODS_STRUCT* ptRow = DataTablesGetMagicItemMods(i);
        sCheckProperties("magic affixes", i, ptRow->tProperties, ptRow->bNumMods, MAGIC_ITEM_MODS_NUM_PROPERTIES);
    }
    // The getter must refuse the index just past the last row as well as -1, as checked for the
    // other tables whose getters return null for unknown rows.
    if (DataTablesGetMagicItemMods(ptDesc->nCount) || DataTablesGetMagicItemMods(-1)) {
        fuzzharness::Finding("a magic affix beyond the %d rows", ptDesc->nCount);
    }
}

void sReadRare() {
    const RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetRareItemModsDesc();
    for (int32_t i = 0; i < ptDesc->nCount; ++i) {
        // The name is searched over a fixed 32 bytes, so a terminator beyond them does not count.
        if (!std::memchr(DataTablesGetRareItemMods(i)->szName, 0, 32)) {
            fuzzharness::Finding("rare affix %d: the name holds no terminator", i);
        }
    }
}

void sReadUniques() {
    for (int32_t i = 0; i < DataTablesGetUniqueItemModsDesc()->nCount; ++i) {
        const UNIQUE_ITEM_MODS_STRUCT* ptRow = DataTablesGetUniqueItemMods(i);
        sCheckProperties("uniqueitems", i, ptRow->tProperties, ptRow->bNumMods, UNIQUE_ITEM_MODS_NUM_PROPERTIES);
    }
}

void sReadSets() {
    for (int32_t i = 0; i < DataTablesGetSetItemModsDesc()->nCount; ++i) {
        const SET_ITEM_MODS_STRUCT* ptRow = DataTablesGetSetItemMods(i);
        // No count from the row is used here: the slot constant is passed for both limits, so each
        // slot must hold -1 or a valid offset, whether the row uses it or not.
        sCheckProperties("setitems", i, ptRow->tProperties, SET_ITEM_MODS_NUM_PROPERTIES, SET_ITEM_MODS_NUM_PROPERTIES);
    }
}

void sReadGems() {
    for (int32_t i = 0; i < DataTablesGetGemItemModsDesc()->nCount; ++i) {
        const GEM_ITEM_MODS_STRUCT* ptRow = DataTablesGetGemItemMods(i);
        // tProperties is an array of arrays, and each group decays to a plain pointer here. Its
        // length is lost that way and has to be passed along. The row's single bNumMods applies to
        // each of its groups.
        for (const ITEMPROPERTY_STRUCT* ptGroup : ptRow->tProperties) {
            sCheckProperties("gems", i, ptGroup, ptRow->bNumMods, GEM_ITEM_MODS_NUM_PROPERTIES);
        }
    }
}

void sReadBooks() {
    for (int32_t i = 0; i < DataTablesGetBookItemModsDesc()->nCount; ++i) {
        const int32_t nSpell = DataTablesGetBookItemMods(i)->nSpellOffset;
        // As with the item properties, -1 means none, and anything else has to be a valid index
        // into the spell functions.
        if (nSpell < -1 || nSpell >= NUM_SPELLFUNCOFFSETS) {
            fuzzharness::Finding("book %d: spell function %d", i, nSpell);
        }
    }
}

// Shared by the qualityitems and lowqualityitems selectors. It reads both tables whichever was
// fuzzed, which works because the other one is still loaded from the data set.
void sReadQualityRows() {
    for (int32_t i = 0; i < DataTablesGetHiqualityItemModsDesc()->nCount; ++i) {
        const HIQUALITY_ITEM_MODS_STRUCT* ptRow = DataTablesGetHiqualityItemMods(i);
        sCheckProperties("qualityitems", i, ptRow->tProperties, ptRow->bNumMods, HIQUALITY_ITEM_MODS_NUM_PROPERTIES);
    }
    for (int32_t i = 0; i < DataTablesGetLowQualityItemModsDesc()->nCount; ++i) {
        DataTablesGetLowQualityItemMods(i);
    }
}

void sReadItemRatios() {
    // Goes one index past the count on purpose, so that the getter is also asked for a row the
    // table does not have: with a count of 4 it asks for 0 to 4.
    for (int32_t i = 0; i < DataTablesGetItemRatioDesc()->nCount + 1; ++i) {
        DataTablesGetItemRatio(0, i);
    }
}

void sReadGamble() {
    const GAMBLE_DATA_TBL_DESC_STRUCT* ptDesc = DataTablesGetGambleDesc();
    for (int32_t i = 0; i < ptDesc->nCount; ++i) {
        // The entries are item classes, so this check leans on the item stats table. For this
        // selector that is the data set's table, loaded at start or by an earlier restore.
        if (!DataTablesGetItemStats(ptDesc->ptItemMods[i])) {
            fuzzharness::Finding("gamble entry %d names no item class (%d)", i, ptDesc->ptItemMods[i]);
        }
    }
}

// Builds one LOADER row for a table that is a single text file. The name must be a string literal,
// since it also makes the path. Load and restore are the same code and differ just in which file
// stands at the path when they run. The lambdas capture nothing, as they must to convert to the
// plain function pointers in LOADER.
#define ITEM_TEXT_LOADER(name, loader, reader, freer)                                                   \
    {                                                                                                 \
        name, EXCEL_PATH(name), [] { sLoadText(EXCEL_PATH(name), loader); }, reader, freer,           \
            [] { sLoadText(EXCEL_PATH(name), loader); }                                               \
    }

/* ---- Characters, skills, tokens and animation data ---------------------------------- */

void sReadCharStats() {
    for (int32_t i = 0; i < NUM_CHAR_CLASSES; ++i) {
        DataTablesGetCharStats(i);
    }
}

void sReadSkills() {
    for (int32_t i = 0; i < DataTablesGetSkillsCount(); ++i) {
        const SKILL_STATS_STRUCT* ptSkill = DataTablesGetSkillStats(i);
        for (const SKILL_REQUIRED_STRUCT& tRequired : ptSkill->atReqSkills) {
            // A null ptSkill is passed over, so a requirement without a linked row is no finding.
            // Where there is a link, the linked row must carry the very name the requirement
            // gives; strcmp makes even a difference in case count.
            if (tRequired.ptSkill && std::strcmp(tRequired.ptSkill->szSkill, tRequired.szName) != 0) {
                fuzzharness::Finding("a required skill names another row");
            }
        }
    }
}

void sReadExperience() {
    for (int32_t nClass = 0; nClass < NUM_CHAR_CLASSES; ++nClass) {
        // The highest level comes from the loaded table and goes straight back in as an index, so
        // a fuzzed value there reaches the experience getter too.
        const int32_t nMaxLevel = DataTablesGetMaxLevel(nClass);
        DataTablesGetExperience(nClass, nMaxLevel);
        // The largest 32-bit value probes the top end of the lookup, and 1000 below is an ordinary
        // amount.
        DataTablesGetLevelFromExperience(nClass, 0xFFFFFFFFu);
        DataTablesGetLevelFromExperience(nClass, 1000u);
    }
}

void sReadDifficultyLevels() {
    for (int32_t i = 0; i < NUM_DIFFICULTY_LEVELS; ++i) {
        DataTablesGetDifficultyLevel(i);
    }
}

// Each kind of token has a file of types and a file of modes, passed to the loader in that order.
void sLoadTokenPair(const char* szTypes, const char* szModes,
                    void (*pfnLoader)(void*, uint32_t, void*, uint32_t)) {
    uint32_t dwTypes = 0, dwModes = 0;
    void* pTypes = sRead(szTypes, &dwTypes);
    void* pModes = sRead(szModes, &dwModes);
    pfnLoader(pTypes, dwTypes, pModes, dwModes);
}

/* The token tables are freed together, so a fuzzed token file loads them
 * all. */
void sLoadTokens() {
    // These calls read eight files, one for each selector that uses this function. One of them is
    // the fuzzed file and the other seven come from the data set.
    sLoadTokenPair(EXCEL_PATH("plrtype"), EXCEL_PATH("plrmode"), DataTablesLoadPlayerTokens);
    sLoadTokenPair(EXCEL_PATH("montype"), EXCEL_PATH("monmode"), DataTablesLoadMonsterTokens);
    sLoadTokenPair(EXCEL_PATH("objtype"), EXCEL_PATH("objmode"), DataTablesLoadObjectTokens);
    sLoadText(EXCEL_PATH("composit"), DataTablesLoadComponentTokens);
    sLoadText(EXCEL_PATH("armtype"), DataTablesLoadArmorTokens);
}

void sReadTokens() {
    // The three getters share one signature, so one loop covers them. The 600 ids are a fixed
    // range that does not depend on how many rows the loaded files hold.
    for (TOKEN_STATS_STRUCT* (*pfnGet)(int32_t, int32_t) :
         {DataTablesGetPlayerToken, DataTablesGetMonsterToken, DataTablesGetObjectToken}) {
        for (int32_t i = 0; i < 600; ++i) {
            pfnGet(i, TOKEN_KIND_TYPE);
            pfnGet(i, TOKEN_KIND_MODE);
        }
    }
}

// Names the file for the scratch copy and the seed. The loader below is given no path, so fuzzed
// bytes reach it just as long as this is the file it opens by itself.
constexpr const char* ANIMDATA_PATH = "DATA\\GLOBAL\\AnimData.quorl";

// The loader returns the table instead of installing it, so it has to be made the current one
// before the getters in sReadAnimData can see it.
void sLoadAnimData() { DataTablesSetAnimDataTableForTesting(DataTablesLoadAnimData(nullptr)); }

// Takes the current table out, putting null in its place, and frees what was there. The swap comes
// first, so the current pointer does not refer to freed memory.
void sFreeAnimData() { DataTablesFreeAnimData(DataTablesSetAnimDataTableForTesting(nullptr)); }

/* Every record found by its own name, and a few names of the data set. */
void sReadAnimData() {
    const ANIM_DATA_TABLE_STRUCT* ptTable = DataTablesGetAnimDataTable();
    for (const uint8_t* pBucket : ptTable->apBuckets) {
        uint32_t dwCount = 0;
        // A bucket starts with a 4-byte record count, and the records follow right behind it.
        // Copying the count out avoids any demand on the bucket's alignment.
        std::memcpy(&dwCount, pBucket, 4);
        const ANIMDATA_RECORD* ptRecords = reinterpret_cast<const ANIMDATA_RECORD*>(pBucket + 4);
        // The count comes from the file, so at most 64 records of a bucket are looked at: a count
        // of 5000 costs 64 lookups.
        for (uint32_t i = 0; i < dwCount && i < 64; ++i) {
            // One byte longer than the name field and zeroed, so the copy ends with a terminator
            // even when the record's name fills its field.
            char szName[ANIMDATA_NAME_SIZE + 1] = {};
            std::memcpy(szName, ptRecords[i].szName, ANIMDATA_NAME_SIZE);
            // A name that the lookup does not find is passed over and is no finding; the details
            // are asked for just when it is found.
            if (std::strlen(szName) <= ANIMDATA_NAME_SIZE && DataTablesFindAnimData(szName)) {
                uint32_t dwFrames = 0, dwSpeed = 0, dwFirst = 0;
                DataTablesGetAnimDataInfo(szName, &dwFrames, &dwSpeed, &dwFirst);
            }
        }
    }
    // These two lookups run after the loop whatever the file held, so the search is exercised even
    // when the buckets are empty.
    DataTablesFindAnimData("RAA1HTH");
    DataTablesFindAnimData("");
}

/* ---- The monster tables ------------------------------------------------------------ */

/* A localized name of MONSTER_NAME_CHARS holds its terminator. */
bool sNameEnds(const char16_t* pwszName) {
    // Stops at the first zero. A terminator in the last of the MONSTER_NAME_CHARS places still
    // counts, and nothing beyond them is read.
    for (int32_t n = 0; n < MONSTER_NAME_CHARS; ++n) {
        if (pwszName[n] == 0) {
            return true;
        }
    }
    return false;
}

void sLoadMonsterStats() { sLoadText(EXCEL_PATH("monstats"), DataTablesLoadMonsterInitStats); }

/* The name lists and the superuniques are freed together, so a fuzzed file
 * of one of them loads them all. */
void sLoadMonsterNames() {
    // The position in this array is the list number given to DataTablesLoadUniqueNames: 0 titles,
    // 1 prefixes, 2 suffixes, 3 appellations. Reordering it would load the words into the wrong
    // lists.
    const char* const aszLists[] = {EXCEL_PATH("uniquetitle"), EXCEL_PATH("uniqueprefix"),
                                    EXCEL_PATH("uniquesuffix"), EXCEL_PATH("uniqueappellation")};
    for (int32_t nList = 0; nList < 4; ++nList) {
        uint32_t dwSize = 0;
        void* pBuffer = sRead(aszLists[nList], &dwSize);
        DataTablesLoadUniqueNames(pBuffer, dwSize, nList);
    }
    sLoadText(EXCEL_PATH("superuniques"), DataTablesLoadSuperUniques);
}

/* The monstats free takes the name lists and the superuniques with it. */
void sRestoreMonsterStats() {
    // The load of the monstats selector is sLoadMonsterStats alone, so the name tables stay away
    // while a fuzzed monstats file is read, and sReadMonsterStats must not use them. They come
    // back here, before the next input.
    sLoadMonsterStats();
    sLoadMonsterNames();
}

void sReadMonsterStats() {
    // Runs over the fixed number of classes and not over the file's rows, so a short file must
    // still leave a row for each class.
    for (int32_t i = 0; i < NUM_MONSTERCLASS; ++i) {
        const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(i);
        int32_t nRunLength = 0, nPosition = 0;
        DataTablesGetMonsterCrawl(i, &nRunLength, &nPosition);
        // The class is at nPosition within a run of neighbouring classes, and the whole run has to
        // lie inside the table. Class 10 at position 2 in a run of 5 means classes 8 to 12, so the
        // end, 13, must not exceed NUM_MONSTERCLASS. The zero start value of nRunLength makes a
        // getter that sets nothing fail the first test.
        if (nRunLength < 1 || nPosition < 0 || nPosition >= nRunLength || i - nPosition < 0 ||
            i - nPosition + nRunLength > NUM_MONSTERCLASS) {
            fuzzharness::Finding("monster class %d: run of %d at position %d", i, nRunLength, nPosition);
        }
        if (!sNameEnds(ptStats->wszClass) || !sNameEnds(ptStats->wszDescriptor)) {
            fuzzharness::Finding("monster class %d: a localized name holds no terminator", i);
        }
        sCheckRowStrings("monstats", DataTablesGetMonsterInitStatsFields(), ptStats, i);
        DataTablesMonsterGetBaseW(i);
        DataTablesMonsterGetCompositeDeath(i);
        DataTablesMonsterGetWalkSpeed(i);
        DataTablesMonsterGetVelocity(i);
        DataTablesMonsterIsNPC(i);
    }
    if (DataTablesGetMonsterInitStats(NUM_MONSTERCLASS) || DataTablesGetMonsterInitStats(-1)) {
        fuzzharness::Finding("a monster class beyond the %d rows", NUM_MONSTERCLASS);
    }
}

void sReadMonsterNames() {
    // The pickers take a unit, so a zeroed one is made for them with just its random seed set. The
    // fixed seed of 1 keeps the picks from changing between runs of the same input.
    UNIT_STRUCT tUnit{};
    RandomInitSeed(&tUnit.tSeed, 1);
    for (const char16_t* (*pfnPick)(UNIT_STRUCT*) :
         {DataTablesGetRandomUniqueTitle, DataTablesGetRandomUniquePrefix, DataTablesGetRandomUniqueSuffix,
          DataTablesGetRandomUniqueAppellation}) {
        // The words are drawn and not indexed, so 64 picks from each list are a sample and may
        // miss some of its words.
        for (int32_t n = 0; n < 64; ++n) {
            if (!sNameEnds(pfnPick(&tUnit))) {
                fuzzharness::Finding("a unique monster's name word holds no terminator");
            }
        }
    }
    // When one of the name lists is the fuzzed file, this count comes from the data set's
    // superuniques file, which is also what sLoadMonsterNames loaded.
    const int32_t nRows = sRowCount(EXCEL_PATH("superuniques"));
    for (int32_t i = 0; i < nRows; ++i) {
        const SUPER_UNIQUE_STRUCT* ptUnique = DataTablesGetSuperUnique(i);
        if (!sNameEnds(ptUnique->wszName)) {
            fuzzharness::Finding("superunique %d: the localized name holds no terminator", i);
        }
        sCheckRowStrings("superuniques", DataTablesGetSuperUniqueFields(), ptUnique, i);
    }
}

void sReadTreasureClasses() {
    const TREASURE_CLASS_DESC_STRUCT* ptDesc = DataTablesGetTreasureClassDesc();
    for (int32_t i = 0; i < ptDesc->nCount; ++i) {
        DataTablesGetTreasureClass(i);
    }
    // The valid indexes end at nCount - 1, so both nCount and -1 must give null.
    if (DataTablesGetTreasureClass(ptDesc->nCount) || DataTablesGetTreasureClass(-1)) {
        fuzzharness::Finding("a treasure class beyond the %d rows", ptDesc->nCount);
    }
}

void sReadMonItemPercents() {
    const MON_ITEM_PERCENT_DESC_STRUCT* ptDesc = DataTablesGetMonItemPercentDesc();
    for (int32_t i = 0; i < ptDesc->nCount; ++i) {
        DataTablesGetMonItemPercent(i);
    }
    // Checks both ends in the same way as the treasure classes. If the table is empty, nCount is 0
    // and index 0 itself has to be refused.
    if (DataTablesGetMonItemPercent(ptDesc->nCount) || DataTablesGetMonItemPercent(-1)) {
        fuzzharness::Finding("a monster item percentage beyond the %d rows", ptDesc->nCount);
    }
}

/* One loader: the file it reads, how to load it from that file, how to
 * look at it once loaded, and how to free it (also half loaded). */
struct LOADER {
    // Names the seed file and must differ between rows that fuzz the same path, such as the three
    // for lvlsub.
    const char* szName;
    // Where the fuzzed bytes are written, and the data set file that a seed is made from. pfnLoad
    // has to read this very path.
    const char* szPath;
    void (*pfnLoad)();
    void (*pfnRead)();
    // Runs on the data set's table before the load and again after the read, and is also handed to
    // RunInput.
    void (*pfnFree)();
    // Differs from pfnLoad where freeing takes other tables along, as for monstats, or where the
    // load does extra work that the next input should not inherit, as for the preloads.
    void (*pfnRestore)(); /* loads it again from the data set */
};

// Fills pfnRead for tables with nothing to look at, because sRunLoader calls that pointer without
// testing it.
void sNothing() {}

// The tiles go first, while the level types they were loaded for are still there: the reverse of
// the order of loading.
void sFreeLevelTypes() {
    DataTablesFreeLevelTypeTiles();
    DataTablesFreeLevelTypes();
}

// Rows that share their functions differ in the path, that is, in which of the files loaded
// together gets the fuzzed bytes. The levels file appears twice because two loaders read it into
// separate tables.
const LOADER sgtLoaders[] = {
    {"weapons", EXCEL_PATH("weapons"), sLoadItemStats, sReadItemStats, DataTablesFreeItemStats, sLoadItemStats},
    {"armor", EXCEL_PATH("armor"), sLoadItemStats, sReadItemStats, DataTablesFreeItemStats, sLoadItemStats},
    {"misc", EXCEL_PATH("misc"), sLoadItemStats, sReadItemStats, DataTablesFreeItemStats, sLoadItemStats},
    {"itemstatcost", EXCEL_PATH("itemstatcost"), [] { sLoadText(EXCEL_PATH("itemstatcost"), DataTablesLoadItemStatCost); },
     sNothing, DataTablesFreeItemStatCost,
     [] { sLoadText(EXCEL_PATH("itemstatcost"), DataTablesLoadItemStatCost); }},
    {"levels-stats", EXCEL_PATH("levels"), [] { sLoadText(EXCEL_PATH("levels"), DataTablesLoadLevelStats); },
     sReadLevels, DataTablesFreeLevelStats, [] { sLoadText(EXCEL_PATH("levels"), DataTablesLoadLevelStats); }},
    {"levels-defs", EXCEL_PATH("levels"), [] { sLoadText(EXCEL_PATH("levels"), DataTablesLoadLevelDefs); },
     sReadLevelDefs, DataTablesFreeLevelDefs, [] { sLoadText(EXCEL_PATH("levels"), DataTablesLoadLevelDefs); }},
    {"lvltypes", EXCEL_PATH("lvltypes"),
     [] {
         // The types have to be loaded before their tiles. The restore of this row loads the types
         // alone, so tiles are present just while the input runs.
         sLoadText(EXCEL_PATH("lvltypes"), DataTablesLoadLevelTypes);
         DataTablesLoadLevelTypeTiles();
     },
     [] {
         // Asks for two ids beyond the last level type as well, to see how the getters take an id
         // out of range.
         for (int i = 0; i < NUM_LEVEL_TYPES + 2; ++i) {
             DataTablesGetLevelTypeTileLib(i);
             DataTablesTestLevelTypeAct(i, 0);
         }
     },
     sFreeLevelTypes, [] { sLoadText(EXCEL_PATH("lvltypes"), DataTablesLoadLevelTypes); }},
    {"lvlprest", EXCEL_PATH("lvlprest"), [] { sLoadPresets(0); },
     [] {
         for (int i = 0; i < NUM_LEVEL_IDS; ++i) {
             DataTablesFindPresetDefByLevel(i);
         }
     },
     DataTablesFreePresetDefs, [] { sLoadPresets(0); }},
    {"lvlwarp", EXCEL_PATH("lvlwarp"), [] { sLoadText(EXCEL_PATH("lvlwarp"), DataTablesLoadWarpDefs); },
     [] {
         // Starts one below the first warp type, so the getter is also asked for -1.
         for (int i = -1; i < NUM_WARP_TYPES; ++i) {
             DataTablesGetWarpDef(i);
         }
     },
     DataTablesFreeWarpDefs, [] { sLoadText(EXCEL_PATH("lvlwarp"), DataTablesLoadWarpDefs); }},
    {"lvlmaze", EXCEL_PATH("lvlmaze"), [] { sLoadText(EXCEL_PATH("lvlmaze"), DataTablesLoadMazeDefs); }, sNothing,
     DataTablesFreeMazeDefs, [] { sLoadText(EXCEL_PATH("lvlmaze"), DataTablesLoadMazeDefs); }},
    {"lvlsub", EXCEL_PATH("lvlsub"), [] { sLoadSubs(0, 0); }, sReadSubs, DataTablesFreeTileSubs,
     [] { sLoadSubs(0, 0); }},
    {"lvlsub-preload", EXCEL_PATH("lvlsub"), [] { sLoadSubs(0, 1); }, sReadSubs, DataTablesFreeTileSubs,
     [] { sLoadSubs(0, 0); }},
    {"lvlsub-preload-all", EXCEL_PATH("lvlsub"), [] { sLoadSubs(1, 0); }, sReadSubs, DataTablesFreeTileSubs,
     [] { sLoadSubs(0, 0); }},
    {"automap", EXCEL_PATH("automap"), sLoadAutomap, sReadAutomap, DataTablesFreeAutomap, sLoadAutomap},
    {"expfield", FIELD_PATH, sLoadField, sReadField, [] { DataTablesFreeField(); }, sLoadField},
    {"missiles", EXCEL_PATH("missiles"), [] { sLoadText(EXCEL_PATH("missiles"), DataTablesLoadMissiles); },
     sReadMissiles, DataTablesFreeMissiles, [] { sLoadText(EXCEL_PATH("missiles"), DataTablesLoadMissiles); }},
    {"overlay", EXCEL_PATH("overlay"), [] { sLoadText(EXCEL_PATH("overlay"), DataTablesLoadOverlays); },
     sReadOverlays, DataTablesFreeOverlays, [] { sLoadText(EXCEL_PATH("overlay"), DataTablesLoadOverlays); }},
    {"objects", EXCEL_PATH("objects"), [] { sLoadText(EXCEL_PATH("objects"), DataTablesLoadObjects); },
     sReadObjects, DataTablesFreeObjects, [] { sLoadText(EXCEL_PATH("objects"), DataTablesLoadObjects); }},
    {"objgroup", EXCEL_PATH("objgroup"), [] { sLoadText(EXCEL_PATH("objgroup"), DataTablesLoadObjGroups); },
     sReadObjGroups, DataTablesFreeObjGroups, [] { sLoadText(EXCEL_PATH("objgroup"), DataTablesLoadObjGroups); }},
    {"shrines", EXCEL_PATH("shrines"), [] { sLoadText(EXCEL_PATH("shrines"), DataTablesLoadShrines); },
     sReadShrines, DataTablesFreeShrines, [] { sLoadText(EXCEL_PATH("shrines"), DataTablesLoadShrines); }},
    {"inventory", EXCEL_PATH("inventory"), [] { sLoadText(EXCEL_PATH("inventory"), DataTablesLoadInventory); },
     sReadInventory, DataTablesFreeInventory,
     [] { sLoadText(EXCEL_PATH("inventory"), DataTablesLoadInventory); }},
    {"belts", EXCEL_PATH("belts"), [] { sLoadText(EXCEL_PATH("belts"), DataTablesLoadBelts); }, sReadBelts,
     DataTablesFreeBelts, [] { sLoadText(EXCEL_PATH("belts"), DataTablesLoadBelts); }},
    {"magicsuffix", EXCEL_PATH("magicsuffix"), sLoadMagic, sReadMagic, DataTablesFreeMagicItemMods, sLoadMagic},
    {"magicprefix", EXCEL_PATH("magicprefix"), sLoadMagic, sReadMagic, DataTablesFreeMagicItemMods, sLoadMagic},
    {"raresuffix", EXCEL_PATH("raresuffix"), sLoadRare, sReadRare, DataTablesFreeRareItemMods, sLoadRare},
    {"rareprefix", EXCEL_PATH("rareprefix"), sLoadRare, sReadRare, DataTablesFreeRareItemMods, sLoadRare},
    ITEM_TEXT_LOADER("uniqueitems", DataTablesLoadUniqueItemMods, sReadUniques, DataTablesFreeUniqueItemMods),
    ITEM_TEXT_LOADER("setitems", DataTablesLoadSetItemMods, sReadSets, DataTablesFreeSetItemMods),
    ITEM_TEXT_LOADER("gems", DataTablesLoadGemItemMods, sReadGems, DataTablesFreeGemItemMods),
    ITEM_TEXT_LOADER("books", DataTablesLoadBookItemMods, sReadBooks, DataTablesFreeBookItemMods),
    ITEM_TEXT_LOADER("qualityitems", DataTablesLoadHiqualityItemMods, sReadQualityRows,
                     DataTablesFreeHiqualityItemMods),
    ITEM_TEXT_LOADER("lowqualityitems", DataTablesLoadLowQualityItemMods, sReadQualityRows,
                     DataTablesFreeLowQualityItemMods),
    ITEM_TEXT_LOADER("itemratio", DataTablesLoadItemRatio, sReadItemRatios, DataTablesFreeItemRatio),
    ITEM_TEXT_LOADER("gamble", DataTablesLoadGamble, sReadGamble, DataTablesFreeGamble),
    {"charstats", EXCEL_PATH("charstats"), [] { sLoadText(EXCEL_PATH("charstats"), DataTablesLoadCharStats); },
     sReadCharStats, DataTablesFreeCharStats, [] { sLoadText(EXCEL_PATH("charstats"), DataTablesLoadCharStats); }},
    {"skills", EXCEL_PATH("skills"), [] { sLoadText(EXCEL_PATH("skills"), DataTablesLoadSkills); }, sReadSkills,
     DataTablesFreeSkills, [] { sLoadText(EXCEL_PATH("skills"), DataTablesLoadSkills); }},
    {"chartemplate", EXCEL_PATH("chartemplate"),
     [] { sLoadText(EXCEL_PATH("chartemplate"), DataTablesLoadCharTemplates); },
     [] { DataTablesGetCharTemplateCount(); }, DataTablesFreeCharTemplates,
     [] { sLoadText(EXCEL_PATH("chartemplate"), DataTablesLoadCharTemplates); }},
    {"experience", EXCEL_PATH("experience"), [] { sLoadText(EXCEL_PATH("experience"), DataTablesLoadExperience); },
     sReadExperience, DataTablesFreeExperience,
     [] { sLoadText(EXCEL_PATH("experience"), DataTablesLoadExperience); }},
    {"difficultylevels", EXCEL_PATH("difficultylevels"),
     [] { sLoadText(EXCEL_PATH("difficultylevels"), DataTablesLoadDifficultyLevels); }, sReadDifficultyLevels,
     DataTablesFreeDifficultyLevels,
     [] { sLoadText(EXCEL_PATH("difficultylevels"), DataTablesLoadDifficultyLevels); }},
    {"plrtype", EXCEL_PATH("plrtype"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"plrmode", EXCEL_PATH("plrmode"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"montype", EXCEL_PATH("montype"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"monmode", EXCEL_PATH("monmode"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"objtype", EXCEL_PATH("objtype"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"objmode", EXCEL_PATH("objmode"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"composit", EXCEL_PATH("composit"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"armtype", EXCEL_PATH("armtype"), sLoadTokens, sReadTokens, DataTablesFreeTokens, sLoadTokens},
    {"animdata", ANIMDATA_PATH, sLoadAnimData, sReadAnimData, sFreeAnimData, sLoadAnimData},
    {"monstats", EXCEL_PATH("monstats"), sLoadMonsterStats, sReadMonsterStats, DataTablesFreeMonsterInitStats,
     sRestoreMonsterStats},
    {"uniquetitle", EXCEL_PATH("uniquetitle"), sLoadMonsterNames, sReadMonsterNames,
     DataTablesFreeMonsterNameTables, sLoadMonsterNames},
    {"uniqueprefix", EXCEL_PATH("uniqueprefix"), sLoadMonsterNames, sReadMonsterNames,
     DataTablesFreeMonsterNameTables, sLoadMonsterNames},
    {"uniquesuffix", EXCEL_PATH("uniquesuffix"), sLoadMonsterNames, sReadMonsterNames,
     DataTablesFreeMonsterNameTables, sLoadMonsterNames},
    {"uniqueappellation", EXCEL_PATH("uniqueappellation"), sLoadMonsterNames, sReadMonsterNames,
     DataTablesFreeMonsterNameTables, sLoadMonsterNames},
    ITEM_TEXT_LOADER("treasureclass", DataTablesLoadTreasureClasses, sReadTreasureClasses,
                     DataTablesFreeTreasureClasses),
    ITEM_TEXT_LOADER("monitempercent", DataTablesLoadMonItemPercent, sReadMonItemPercents,
                     DataTablesFreeMonItemPercent),
    {"superuniques", EXCEL_PATH("superuniques"), sLoadMonsterNames, sReadMonsterNames,
     DataTablesFreeMonsterNameTables, sLoadMonsterNames},
};
// Taken from the array itself, so a new row is picked up by the selector, the seeds and the
// assertion below without further change.
constexpr size_t NUM_LOADERS = sizeof(sgtLoaders) / sizeof(sgtLoaders[0]);

/* The preset table with its map files preloaded parses every preset file of
 * the data set on each input (about a second), which would leave little
 * time for anything else. It is the preset loader above with its switch
 * on, and the files are the preset target's; so it has a selector of its
 * own, 255, and no seed: reached when a mutation makes the first byte 255. */
constexpr uint8_t PRESET_PRELOAD_SELECTOR = 255;
// No reader is needed, as parsing the map files during the load is the test. The restore has the
// switch off, so the next input does not pay for the preload again.
const LOADER sgtPresetPreload = {"lvlprest-preload", EXCEL_PATH("lvlprest"), [] { sLoadPresets(1); }, sNothing,
                                 DataTablesFreePresetDefs, [] { sLoadPresets(0); }};
// Keeps each index below 255, so that no row shares its number with the preload selector and the
// index fits in a seed's first byte.
static_assert(NUM_LOADERS < PRESET_PRELOAD_SELECTOR);

void sRunLoader(const LOADER& tLoader, const uint8_t* pbData, size_t nSize) {
    // The data set's table has to go before the fuzzed one is loaded, as the loaders fill the same
    // tables that the getters read.
    tLoader.pfnFree();
    fuzzharness::WriteScratchFile(tLoader.szPath, pbData, nSize);
    // Load, read and free run as one body. The free function is passed separately as well, for a
    // body that does not reach its own last call.
    fuzzharness::RunInput(
        [&] {
            tLoader.pfnLoad();
            tLoader.pfnRead();
            tLoader.pfnFree();
        },
        tLoader.pfnFree);
    // The scratch file must be gone before the restore. It lies above the data set, so otherwise
    // the restore would load the fuzzed bytes again and leave them for the next input.
    fuzzharness::RemoveScratchFile(tLoader.szPath);
    tLoader.pfnRestore();
}

}  // namespace

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int* /*pnArgc*/, char*** /*ppszArgv*/) {
    fuzzharness::Init();
    if (fuzzharness::SeedMode()) {
        for (size_t i = 0; i < NUM_LOADERS; ++i) {
            // The braces make a vector of one byte with the value i; parentheses would make i zero
            // bytes. The file follows that byte, which is the layout LLVMFuzzerTestOneInput takes
            // apart.
            std::vector<uint8_t> vSeed{static_cast<uint8_t>(i)};
            std::vector<uint8_t> vFile = fuzzharness::ReadDataFile(sgtLoaders[i].szPath);
            vSeed.insert(vSeed.end(), vFile.begin(), vFile.end());
            fuzzharness::WriteSeed(sgtLoaders[i].szName, vSeed);
        }
        fuzzharness::FinishSeeds();
    }
    // Everything must be loaded before the first input: sRunLoader begins by freeing a table, and
    // some readers use tables other than the fuzzed one.
    DataTablesLoadAll(nullptr, 0, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t nSize) {
    if (nSize < 1) {
        // There is no selector byte to read. Returning -1 tells libFuzzer not to keep this input
        // in its corpus.
        return -1;
    }
    // The preload selector is tested before the modulo, which would otherwise turn it into an
    // ordinary index. With the 56 rows above, 58 picks row 2, misc, and 255 would pick row 31,
    // lowqualityitems.
    const LOADER& tLoader =
        pbData[0] == PRESET_PRELOAD_SELECTOR ? sgtPresetPreload : sgtLoaders[pbData[0] % NUM_LOADERS];
    // The selector is not part of the file. An input of one byte gives size 0, so the loader meets
    // an empty file.
    sRunLoader(tLoader, pbData + 1, nSize - 1);
    return 0;
}
