/*
 * The item modifier tables: magic and rare affixes (suffixes and prefixes in
 * one array each, suffixes first), unique items, set items, gems, books,
 * superior and inferior quality rows, item ratios, item stat costs and the
 * gamble list. Every property code of these tables is turned at load into
 * the row of the item-property dispatch table it names (nModOffset).
 *
 * Loaded once by the data-table manager right after the item base table
 * (the gamble list and the books need its code tree and spell functions),
 * read-only afterwards, freed by the manager's free-all. A free clears the
 * array pointer and keeps the count, so that a row asked for after it ends
 * the process through the descriptor's ".ptItemMods" assertion instead of
 * reading freed memory; the gamble list and the item stat costs also clear
 * their count.
 */
#ifndef QUORL_DATATBLS_ITEMTBLS_H
#define QUORL_DATATBLS_ITEMTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stat ids are 0 to NUM_STATS - 1; the item stat cost table has exactly one
 * row per stat id. */
#define NUM_STATS 179

/* Rows of the item-property dispatch table a property code resolves to. */
#define NUM_ITEM_MOD_CODES 121

#define MAGIC_ITEM_MODS_NUM_PROPERTIES 3
#define UNIQUE_ITEM_MODS_NUM_PROPERTIES 10
#define SET_ITEM_MODS_NUM_PROPERTIES 25
#define SET_ITEM_MODS_NUM_MEMBERS 6
#define GEM_ITEM_MODS_NUM_GROUPS 3
#define GEM_ITEM_MODS_NUM_PROPERTIES 3
#define HIQUALITY_ITEM_MODS_NUM_PROPERTIES 2

/* One property of a row (ptProperty). */
typedef struct ITEMPROPERTY_STRUCT {
    char szCode[5];     /* a mod code such as "ar00"; empty for none */
    int32_t nModOffset; /* the dispatch row; -1 for no property */
    int32_t nMin;
    int32_t nMax;
} ITEMPROPERTY_STRUCT;

/* magicsuffix and magicprefix. */
typedef struct MAGIC_ITEM_MODS_STRUCT {
    uint8_t bNumMods;
    ITEMPROPERTY_STRUCT tProperties[MAGIC_ITEM_MODS_NUM_PROPERTIES];
    uint8_t bArmor, bShield, bWeapon, bScepter, bWand, bStaff, bBow, bBoots, bGloves, bBelt, bRing, bAmulet;
    uint8_t bSpawnable;
    uint8_t bTransform;
    uint8_t bTransformColor;
    int32_t nLevel;
    int32_t nGroup;
    int32_t nDivide;
    int32_t nMultiply;
    int32_t nAdd;
    char szName[32];
    uint16_t wStringId;
} MAGIC_ITEM_MODS_STRUCT;

/* raresuffix and rareprefix. */
typedef struct RARE_ITEM_MODS_STRUCT {
    uint8_t bArmor, bHelm, bShield, bSword, bAxe, bMace, bSpear, bScepter, bWand, bStaff, bBow, bBoots, bGloves,
        bBelt, bRing, bAmulet;
    int32_t nAdd;
    int32_t nMultiply;
    int32_t nDivide;
    char szName[32];
    uint16_t wStringId;
} RARE_ITEM_MODS_STRUCT;

/* uniqueitems. */
typedef struct UNIQUE_ITEM_MODS_STRUCT {
    uint32_t dwCode; /* the base item's code */
    char szName[32];
    uint16_t wStringId;
    uint8_t bBeta;
    uint8_t bTransform;
    uint8_t bInvTransform;
    uint8_t bTransformColor;
    uint8_t bNumMods;
    int32_t nLevel;
    ITEMPROPERTY_STRUCT tProperties[UNIQUE_ITEM_MODS_NUM_PROPERTIES];
} UNIQUE_ITEM_MODS_STRUCT;

typedef struct SET_ITEM_MEMBER_STRUCT {
    uint32_t dwCode; /* 0 for an unused member */
    uint16_t wSuffixId;
    char szSuffix[32];
} SET_ITEM_MEMBER_STRUCT;

/* setitems. Properties 2n and 2n + 1 belong to set stage n; those from
 * 2 x numitems up to numproperties - 1 are the whole set's bonuses. */
typedef struct SET_ITEM_MODS_STRUCT {
    char szName[96];
    uint16_t wNameId;
    char szPrefix[32];
    uint16_t wPrefixId;
    uint8_t bNumItems;
    uint8_t bNumProperties;
    uint8_t bTransform;
    uint8_t bTransformColor;
    int32_t nLevel;
    SET_ITEM_MEMBER_STRUCT tMembers[SET_ITEM_MODS_NUM_MEMBERS];
    ITEMPROPERTY_STRUCT tProperties[SET_ITEM_MODS_NUM_PROPERTIES];
} SET_ITEM_MODS_STRUCT;

/* gems: three groups of properties, weapon (gem type 0), helm (1) and shield
 * (2); "nummods" counts the used properties of each. */
typedef struct GEM_ITEM_MODS_STRUCT {
    char szName[32];
    uint32_t dwCode;
    uint16_t wStringId;
    uint8_t bNumMods;
    uint8_t bTransform;
    ITEMPROPERTY_STRUCT tProperties[GEM_ITEM_MODS_NUM_GROUPS][GEM_ITEM_MODS_NUM_PROPERTIES];
} GEM_ITEM_MODS_STRUCT;

/* books. */
typedef struct BOOK_ITEM_MODS_STRUCT {
    uint8_t bCompleted;
    uint8_t bSpellIcon;
    int32_t nSpellOffset; /* the spell function of the scroll code; -1 none */
    int32_t nSkillScrollOffset;
    int32_t nSkillBookOffset;
    int32_t nBaseCost;
    int32_t nCostPerCharge;
    uint32_t dwScrollSpellCode;
    uint32_t dwBookSpellCode;
    char szName[32];
    uint16_t wStringId;
} BOOK_ITEM_MODS_STRUCT;

/* qualityitems. */
typedef struct HIQUALITY_ITEM_MODS_STRUCT {
    uint8_t bArmor, bWeapon, bShield, bScepter, bWand, bStaff, bBow, bBoots, bGloves, bBelt;
    uint8_t bNumMods;
    ITEMPROPERTY_STRUCT tProperties[HIQUALITY_ITEM_MODS_NUM_PROPERTIES];
    char szEffect1[32];
    char szEffect2[32];
    uint16_t wEffect1Id;
    uint16_t wEffect2Id;
} HIQUALITY_ITEM_MODS_STRUCT;

/* lowqualityitems. */
typedef struct LOW_QUALITY_ITEM_MODS_STRUCT {
    char szName[32];
    uint16_t wStringId;
} LOW_QUALITY_ITEM_MODS_STRUCT;

/* itemratio: row 1 serves the item classes of the item-ratio row test, row 0
 * all others. */
typedef struct ITEM_RATIO_STRUCT {
    int32_t nUnique, nUniqueDivisor;
    int32_t nRare, nRareDivisor;
    int32_t nSet, nSetDivisor;
    int32_t nMagic, nMagicDivisor;
    int32_t nHiQuality, nHiQualityDivisor;
    int32_t nNormal, nNormalDivisor;
} ITEM_RATIO_STRUCT;

/* itemstatcost: one row per stat id, the row being the stat id. */
typedef struct ITEM_STAT_COST_STRUCT {
    int32_t nDivide;
    int32_t nMultiply;
    int32_t nAdd;
    int32_t nItemSpecific; /* non-zero: the stat stays with the item when its export list skips them */
} ITEM_STAT_COST_STRUCT;

/* The descriptors: the count, then the rows. The affix tables also keep the
 * first suffix row (the array itself) and the first prefix row; an affix's
 * index is its suffix index, or the suffix count plus its prefix index. */
typedef struct MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT {
    int32_t nCount;
    MAGIC_ITEM_MODS_STRUCT* ptItemMods;
    MAGIC_ITEM_MODS_STRUCT* ptSuffixes;
    MAGIC_ITEM_MODS_STRUCT* ptPrefixes;
} MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT;

typedef struct RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT {
    int32_t nCount;
    RARE_ITEM_MODS_STRUCT* ptItemMods;
    RARE_ITEM_MODS_STRUCT* ptSuffixes;
    RARE_ITEM_MODS_STRUCT* ptPrefixes;
} RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT;

#define ITEM_TBL_DESC(name, RECORD) \
    typedef struct name {           \
        int32_t nCount;             \
        RECORD* ptItemMods;         \
    } name
ITEM_TBL_DESC(UNIQUE_ITEM_MODS_DATA_TBL_DESC_STRUCT, UNIQUE_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(SET_ITEM_MODS_DATA_TBL_DESC_STRUCT, SET_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(GEM_ITEM_MODS_DATA_TBL_DESC_STRUCT, GEM_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(BOOK_ITEM_MODS_DATA_TBL_DESC_STRUCT, BOOK_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(HIQUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT, HIQUALITY_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(LOW_QUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT, LOW_QUALITY_ITEM_MODS_STRUCT);
ITEM_TBL_DESC(ITEM_RATIO_DATA_TBL_DESC_STRUCT, ITEM_RATIO_STRUCT);
ITEM_TBL_DESC(GAMBLE_DATA_TBL_DESC_STRUCT, int32_t); /* item class ids, in file order */
#undef ITEM_TBL_DESC

/* ---- Loaders and frees (called by the data-table manager) ------------------ */

/* Each takes whole-file buffers, which it consumes. */
void DataTablesLoadMagicItemMods(void* pSuffixes, uint32_t dwSuffixesSize, void* pPrefixes, uint32_t dwPrefixesSize);
void DataTablesLoadRareItemMods(void* pSuffixes, uint32_t dwSuffixesSize, void* pPrefixes, uint32_t dwPrefixesSize);
void DataTablesLoadUniqueItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadSetItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadGemItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadBookItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadHiqualityItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadLowQualityItemMods(void* pBuffer, uint32_t dwSize);
void DataTablesLoadItemRatio(void* pBuffer, uint32_t dwSize);
/* A table of any other row count than NUM_STATS ends the process. */
void DataTablesLoadItemStatCost(void* pBuffer, uint32_t dwSize);
void DataTablesLoadGamble(void* pBuffer, uint32_t dwSize);

void DataTablesFreeMagicItemMods(void);
void DataTablesFreeRareItemMods(void);
void DataTablesFreeUniqueItemMods(void);
void DataTablesFreeSetItemMods(void);
void DataTablesFreeGemItemMods(void);
void DataTablesFreeBookItemMods(void);
void DataTablesFreeHiqualityItemMods(void);
void DataTablesFreeLowQualityItemMods(void);
void DataTablesFreeItemRatio(void);
void DataTablesFreeItemStatCost(void);
void DataTablesFreeGamble(void);

/* ---- Lookups ----------------------------------------------------------------- */

/* Each row lookup gives null for an index below 0 or not below the count,
 * and ends the process ("<descriptor>.ptItemMods") for an index inside the
 * count while the rows are absent. */
MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetMagicItemModsDesc(void);
MAGIC_ITEM_MODS_STRUCT* DataTablesGetMagicItemMods(int nIndex);
RARE_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetRareItemModsDesc(void);
RARE_ITEM_MODS_STRUCT* DataTablesGetRareItemMods(int nIndex);
UNIQUE_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetUniqueItemModsDesc(void);
UNIQUE_ITEM_MODS_STRUCT* DataTablesGetUniqueItemMods(int nIndex);
SET_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetSetItemModsDesc(void);
SET_ITEM_MODS_STRUCT* DataTablesGetSetItemMods(int nIndex);
HIQUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetHiqualityItemModsDesc(void);
HIQUALITY_ITEM_MODS_STRUCT* DataTablesGetHiqualityItemMods(int nIndex);
LOW_QUALITY_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetLowQualityItemModsDesc(void);
LOW_QUALITY_ITEM_MODS_STRUCT* DataTablesGetLowQualityItemMods(int nIndex);
GEM_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetGemItemModsDesc(void);
GEM_ITEM_MODS_STRUCT* DataTablesGetGemItemMods(int nIndex);
BOOK_ITEM_MODS_DATA_TBL_DESC_STRUCT* DataTablesGetBookItemModsDesc(void);
BOOK_ITEM_MODS_STRUCT* DataTablesGetBookItemMods(int nIndex);
ITEM_RATIO_DATA_TBL_DESC_STRUCT* DataTablesGetItemRatioDesc(void);
/* Row ITEMSGetItemRatioRow(nClass); null when that row is not below the
 * count. The second argument is not used. */
ITEM_RATIO_STRUCT* DataTablesGetItemRatio(int nClass, int nUnused);
GAMBLE_DATA_TBL_DESC_STRUCT* DataTablesGetGambleDesc(void);

/* The row of the stat; null when the stat id, taken as unsigned, is not
 * below the row count (always, before the load and after the free). */
const ITEM_STAT_COST_STRUCT* DataTablesGetItemStatCost(int nStat);

#ifdef __cplusplus
}
#endif

#endif
