#include "DATATBLS/DataTbls.h"

#include <cstdio>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTblsInternal.h"
#include "DATATBLS/FieldTbls.h"
#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "DATATBLS/TokTbls.h"
#include "Logging/Logging.h"

DATA_TABLES_STRUCT sgtDataTables;

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\DataTbls";

void sBuildPath(char* szPath, const char* szFolder, const char* szName, const char* szExtension) {
    std::snprintf(szPath, PLATFORM_MAX_PATH, "%s\\%s%s", szFolder, szName, szExtension);
}

/* Names the file of a table while its loader runs, so that a fault its
 * checks cannot name (the text-table reader's) still says which file. */
class DATA_FILE_SCOPE {
public:
    explicit DATA_FILE_SCOPE(const char* szFolder, const char* szName, const char* szExtension) {
        char szPath[PLATFORM_MAX_PATH];
        sBuildPath(szPath, szFolder, szName, szExtension);
        TovikEnterDataFile(szPath);
    }
    explicit DATA_FILE_SCOPE(const char* szTableName)
        : DATA_FILE_SCOPE(DATATBLS_EXCEL_FOLDER, szTableName, DATATBLS_TABLE_EXTENSION) {}
    ~DATA_FILE_SCOPE() { TovikLeaveDataFile(); }
    DATA_FILE_SCOPE(const DATA_FILE_SCOPE&) = delete;
    DATA_FILE_SCOPE& operator=(const DATA_FILE_SCOPE&) = delete;
};

/* A text table whose loader takes the whole-file buffer and its size. */
void sLoadText(HARCHIVE hArchive, const char* szTableName, void (*pfnLoader)(void*, uint32_t)) {
    DATA_FILE_SCOPE tScope(szTableName);
    uint32_t dwSize = 0;
    void* pBuffer = DataTablesReadTextFile(hArchive, szTableName, &dwSize);
    pfnLoader(pBuffer, dwSize);
}

/* One of the four unique-name lists, by its list number. */
void sLoadUniqueNames(HARCHIVE hArchive, const char* szTableName, int32_t nList) {
    DATA_FILE_SCOPE tScope(szTableName);
    uint32_t dwSize = 0;
    void* pBuffer = DataTablesReadTextFile(hArchive, szTableName, &dwSize);
    DataTablesLoadUniqueNames(pBuffer, dwSize, nList);
}

/* A binary file whose loader takes the whole-file buffer and keeps or frees
 * it itself. */
void sLoadBinary(HARCHIVE hArchive, const char* szFileName, int32_t (*pfnLoader)(void*, uint32_t)) {
    DATA_FILE_SCOPE tScope(DATATBLS_GLOBAL_FOLDER, szFileName, "");
    char szPath[PLATFORM_MAX_PATH];
    sBuildPath(szPath, DATATBLS_GLOBAL_FOLDER, szFileName, "");
    uint32_t dwSize = 0;
    void* pBuffer = ArchiveReadFile(hArchive, szPath, &dwSize, sgszSourceFile, __LINE__);
    pfnLoader(pBuffer, dwSize);
}

/* The type and mode files of one kind of unit, handed together to its
 * loader. */
void sLoadTokenPair(HARCHIVE hArchive, const char* szTypes, const char* szModes,
                    void (*pfnLoader)(void*, uint32_t, void*, uint32_t)) {
    uint32_t dwTypesSize = 0, dwModesSize = 0;
    void* pTypes = DataTablesReadTextFile(hArchive, szTypes, &dwTypesSize);
    void* pModes = DataTablesReadTextFile(hArchive, szModes, &dwModesSize);
    pfnLoader(pTypes, dwTypesSize, pModes, dwModesSize);
}

}  // namespace

extern "C" {

void* DataTablesReadTextFile(HARCHIVE hArchive, const char* szTableName, uint32_t* pdwSize) {
    char szPath[PLATFORM_MAX_PATH];
    sBuildPath(szPath, DATATBLS_EXCEL_FOLDER, szTableName, DATATBLS_TABLE_EXTENSION);
    return ArchiveReadFile(hArchive, szPath, pdwSize, sgszSourceFile, __LINE__);
}

void DataTablesLoadAll(HARCHIVE hArchive, int bPreloadLevelFiles, int bPreloadSubFiles) {
    void* pBuffer = nullptr;
    uint32_t dwSize = 0;

    /* 1. character classes */
    sLoadText(hArchive, "charstats", DataTablesLoadCharStats);
    /* 2, 3. missiles and overlays */
    sLoadText(hArchive, "missiles", DataTablesLoadMissiles);
    sLoadText(hArchive, "overlay", DataTablesLoadOverlays);
    /* 4, 5. skills and character templates */
    sLoadText(hArchive, "skills", DataTablesLoadSkills);
    sLoadText(hArchive, "chartemplate", DataTablesLoadCharTemplates);
    /* 6. item base tables, read together */
    {
        uint32_t dwWeaponsSize = 0, dwArmorSize = 0, dwMiscSize = 0;
        void* pWeapons = DataTablesReadTextFile(hArchive, "weapons", &dwWeaponsSize);
        void* pArmor = DataTablesReadTextFile(hArchive, "armor", &dwArmorSize);
        void* pMisc = DataTablesReadTextFile(hArchive, "misc", &dwMiscSize);
        DataTablesLoadItemStats(pWeapons, dwWeaponsSize, pArmor, dwArmorSize, pMisc, dwMiscSize);
    }
    /* 7, 8. affixes, suffixes first */
    {
        uint32_t dwSuffixSize = 0, dwPrefixSize = 0;
        void* pSuffixes = DataTablesReadTextFile(hArchive, "magicsuffix", &dwSuffixSize);
        void* pPrefixes = DataTablesReadTextFile(hArchive, "magicprefix", &dwPrefixSize);
        DataTablesLoadMagicItemMods(pSuffixes, dwSuffixSize, pPrefixes, dwPrefixSize);
        pSuffixes = DataTablesReadTextFile(hArchive, "raresuffix", &dwSuffixSize);
        pPrefixes = DataTablesReadTextFile(hArchive, "rareprefix", &dwPrefixSize);
        DataTablesLoadRareItemMods(pSuffixes, dwSuffixSize, pPrefixes, dwPrefixSize);
    }
    /* 9. the other item modifier tables, each alone */
    sLoadText(hArchive, "uniqueitems", DataTablesLoadUniqueItemMods);
    sLoadText(hArchive, "setitems", DataTablesLoadSetItemMods);
    sLoadText(hArchive, "gems", DataTablesLoadGemItemMods);
    sLoadText(hArchive, "books", DataTablesLoadBookItemMods);
    sLoadText(hArchive, "qualityitems", DataTablesLoadHiqualityItemMods);
    sLoadText(hArchive, "lowqualityitems", DataTablesLoadLowQualityItemMods);
    sLoadText(hArchive, "itemratio", DataTablesLoadItemRatio);
    sLoadText(hArchive, "itemstatcost", DataTablesLoadItemStatCost);
    sLoadText(hArchive, "gamble", DataTablesLoadGamble);
    /* 10. unit type and mode tokens, in pairs */
    sLoadTokenPair(hArchive, "plrtype", "plrmode", DataTablesLoadPlayerTokens);
    sLoadTokenPair(hArchive, "montype", "monmode", DataTablesLoadMonsterTokens);
    sLoadTokenPair(hArchive, "objtype", "objmode", DataTablesLoadObjectTokens);
    /* 11. component and armor tokens */
    sLoadText(hArchive, "composit", DataTablesLoadComponentTokens);
    sLoadText(hArchive, "armtype", DataTablesLoadArmorTokens);
    /* 12. experience */
    sLoadText(hArchive, "experience", DataTablesLoadExperience);
    /* 13. animation data */
    {
        DATA_FILE_SCOPE tScope(DATATBLS_GLOBAL_FOLDER, ANIMDATA_FILE_NAME, "");
        sgtDataTables.ptAnimData = DataTablesLoadAnimData(hArchive);
    }
    /* 14. monster classes: needs the tokens and the animation data */
    sLoadText(hArchive, "monstats", DataTablesLoadMonsterInitStats);
    /* 15. levels, read twice, each pass from a fresh read (the reader
     * consumes its buffer): statistics, then definitions */
    sLoadText(hArchive, "levels", DataTablesLoadLevelStats);
    sLoadText(hArchive, "levels", DataTablesLoadLevelDefs);
    /* 16. level types and, with bPreloadLevelFiles, their tile files */
    sLoadText(hArchive, "lvltypes", DataTablesLoadLevelTypes);
    if (bPreloadLevelFiles) {
        DataTablesLoadLevelTypeTiles();
    }
    /* 17. presets (and, with bPreloadLevelFiles, their map files) */
    {
        DATA_FILE_SCOPE tScope("lvlprest");
        pBuffer = DataTablesReadTextFile(hArchive, "lvlprest", &dwSize);
        DataTablesLoadPresetDefs(pBuffer, dwSize, bPreloadLevelFiles);
    }
    /* 18. warps and mazes */
    sLoadText(hArchive, "lvlwarp", DataTablesLoadWarpDefs);
    sLoadText(hArchive, "lvlmaze", DataTablesLoadMazeDefs);
    /* 19. tile substitutions (and their files, by the two switches) */
    {
        DATA_FILE_SCOPE tScope("lvlsub");
        pBuffer = DataTablesReadTextFile(hArchive, "lvlsub", &dwSize);
        DataTablesLoadTileSubs(hArchive, pBuffer, dwSize, bPreloadLevelFiles, bPreloadSubFiles);
    }
    /* 20. automap cels */
    {
        DATA_FILE_SCOPE tScope("automap");
        pBuffer = DataTablesReadTextFile(hArchive, "automap", &dwSize);
        DataTablesLoadAutomap(hArchive, pBuffer, dwSize);
    }
    /* 21. objects, object groups, shrines */
    sLoadText(hArchive, "objects", DataTablesLoadObjects);
    sLoadText(hArchive, "objgroup", DataTablesLoadObjGroups);
    sLoadText(hArchive, "shrines", DataTablesLoadShrines);
    /* 22. inventory layouts */
    sLoadText(hArchive, "inventory", DataTablesLoadInventory);
    /* 23. the direction field grid */
    sLoadBinary(hArchive, "expfield.quorl", DataTablesLoadField);
    /* 24. belts */
    sLoadText(hArchive, "belts", DataTablesLoadBelts);
    /* 25. the four monster-name lists, 0 to 3 */
    sLoadUniqueNames(hArchive, "uniquetitle", UNIQUE_NAME_LIST_TITLE);
    sLoadUniqueNames(hArchive, "uniqueprefix", UNIQUE_NAME_LIST_PREFIX);
    sLoadUniqueNames(hArchive, "uniquesuffix", UNIQUE_NAME_LIST_SUFFIX);
    sLoadUniqueNames(hArchive, "uniqueappellation", UNIQUE_NAME_LIST_APPELLATION);
    /* 26. treasure classes, monster item percentages, superuniques */
    sLoadText(hArchive, "treasureclass", DataTablesLoadTreasureClasses);
    sLoadText(hArchive, "monitempercent", DataTablesLoadMonItemPercent);
    sLoadText(hArchive, "superuniques", DataTablesLoadSuperUniques);
    /* 27. the transform tables have no file and nothing to load */
    DataTablesLoadTransforms();
    /* 28. difficulty levels */
    sLoadText(hArchive, "difficultylevels", DataTablesLoadDifficultyLevels);
}

void DataTablesFreeAll(void) {
    /* The free order differs from the load order. Each step frees its table
     * with no pool; a table without a loader holds nothing to free. The four
     * monster-name lists and the superuniques are freed with monstats. */
    DataTablesFreeCharStats();
    DataTablesFreeMissiles();
    DataTablesFreeOverlays();
    DataTablesFreeSkills();
    DataTablesFreeItemStats();
    DataTablesFreeMagicItemMods();
    DataTablesFreeRareItemMods();
    DataTablesFreeUniqueItemMods();
    DataTablesFreeSetItemMods();
    DataTablesFreeHiqualityItemMods();
    DataTablesFreeLowQualityItemMods();
    DataTablesFreeGemItemMods();
    DataTablesFreeBookItemMods();
    DataTablesFreeItemRatio();
    DataTablesFreeItemStatCost();
    DataTablesFreeGamble();
    DataTablesFreeTokens();
    DataTablesFreeExperience();
    DataTablesFreeAnimData(sgtDataTables.ptAnimData);
    sgtDataTables.ptAnimData = nullptr;
    DataTablesFreeMonsterInitStats(); /* with the name lists and the superuniques */
    DataTablesFreeLevelStats();
    DataTablesFreeLevelDefs();
    DataTablesFreeLevelTypes();
    DataTablesFreePresetDefs();
    DataTablesFreeWarpDefs();
    DataTablesFreeMazeDefs();
    DataTablesFreeLevelTypeTiles();
    DataTablesFreeTileSubs();
    DataTablesFreeAutomap();
    DataTablesFreeObjects();
    DataTablesFreeObjGroups();
    DataTablesFreeShrines();
    DataTablesFreeInventory();
    DataTablesFreeField();
    DataTablesFreeBelts();
    DataTablesFreeTreasureClasses();
    DataTablesFreeMonItemPercent();
    DataTablesFreeCharTemplates();
    DataTablesFreeTransforms();
    DataTablesFreeDifficultyLevels();
    sgtDataTables = DATA_TABLES_STRUCT{};
}

void DataTablesEmpty(uint32_t /*dwUnused1*/, uint32_t /*dwUnused2*/, uint32_t /*dwUnused3*/,
                     uint32_t /*dwUnused4*/) {}

}  // extern "C"

extern "C" int DllMain(void* /*hModule*/, uint32_t dwReason, void* /*pReserved*/) {
    if (dwReason == DLL_PROCESS_DETACH) {
        LogClose();
    }
    return 1;
}

namespace {
/* The library's unload: the process detaches. */
__attribute__((destructor)) void sDetachProcess() { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }
}  // namespace
