/*
 * The example host: plays the game's server around the library. It mounts
 * the generated data folder, loads its string table and every data table,
 * looks a level up, shows object, shrine, missile and overlay rows and an
 * object unit standing on a door's row, the five character classes, a
 * player starting its walk and run modes, draws from a seed, creates an item
 * and rolls its fields from the item's own seed, saves it and reads it
 * back, prints what it saw, and frees everything again.
 *
 *   quorl_example_host [data folder]
 *
 * It binds the library the way a host does, by ordinal, through
 * QuorlGetProcByOrdinal.
 */
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "Exports/Exports.h"
#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "RANDOM/Random.h"

namespace {

template <typename FUNCTION>
FUNCTION sBind(uint32_t dwOrdinal) {
    void* pfnAddress = QuorlGetProcByOrdinal(dwOrdinal);
    if (!pfnAddress) {
        std::fprintf(stderr, "ordinal %u is not exported\n", dwOrdinal);
        std::exit(1);
    }
    return reinterpret_cast<FUNCTION>(pfnAddress);
}

/* An export that this build of the library may not have yet. */
template <typename FUNCTION>
FUNCTION sBindOptional(uint32_t dwOrdinal) {
    return reinterpret_cast<FUNCTION>(QuorlGetProcByOrdinal(dwOrdinal));
}

void sPrintItemSave(const char* szTitle, const ITEMSAVE_STRUCT& t) {
    std::printf("%s: class %d, level %d, quality %u, location %u, page %u, mode %u, at (%d, %d), value %d, "
                "durability %d/%d, row %d, flags 0x%08X, unit value 0x%08X, host value 0x%08X, attached %u\n",
                szTitle, t.nId, t.nLevelId, t.bSpecMods, t.bLocation, t.bPage, t.bMode, t.nPosX, t.nPosY, t.nValue,
                t.nDurability, t.nMaxDurability, t.nModClass, t.dwItemFlags, t.dwUnitValue, t.dwHostValue,
                t.bNumItemsAttached);
}

void sPrintWide(const char16_t* pwszText) {
    for (const char16_t* pwc = pwszText; *pwc; ++pwc) {
        std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
    }
}

void sPrintObjectRow(const char* szKind, int32_t nClass, const OBJECT_STATS_STRUCT* ptRow) {
    std::printf("object %d (%s) \"", nClass, szKind);
    sPrintWide(ptRow->wszName);
    std::printf("\": key %s, %d x %d, door %u, blocks vision %u, blocks missiles %u, sub-class 0x%02X, "
                "modes %u%u%u, frames of mode 0 %d (8.8)\n",
                ptRow->szName, ptRow->nSizeX, ptRow->nSizeY, ptRow->bIsDoor, ptRow->bBlocksVis,
                ptRow->bBlockMissile, ptRow->bSubClass, ptRow->bMode[0], ptRow->bMode[1], ptRow->bMode[2],
                ptRow->nFrameCnt[0]);
}

/* Rows of the object, shrine, missile and overlay tables, and an object
 * unit the host hangs on a door's row, read through the exports. */
void sObjectsAndMissiles() {
    auto pfnGetObjectStats = sBind<OBJECT_STATS_STRUCT* (*)(int32_t)>(10593);
    auto pfnGetShrine = sBind<SHRINE_STATS_STRUCT* (*)(int32_t)>(10591);
    auto pfnGetShrineCount = sBind<int32_t (*)(void)>(10592);
    auto pfnGetMissileStats = sBind<MISSILE_STATS_STRUCT* (*)(int32_t)>(10561);
    auto pfnGetMissileVel = sBind<uint8_t (*)(int32_t)>(10562);
    auto pfnGetOverlayLight =
        sBind<int32_t (*)(int32_t, int32_t*, int32_t*, uint8_t*, uint8_t*, uint8_t*)>(10639);
    auto pfnUnitIsDoor = sBind<int32_t (*)(UNIT_STRUCT*)>(10387);
    auto pfnUnitGetHasCollision = sBind<int32_t (*)(UNIT_STRUCT*)>(10405);

    constexpr int32_t kDoor = 15, kContainer = 338, kShrine = 60;
    sPrintObjectRow("a door", kDoor, pfnGetObjectStats(kDoor));
    sPrintObjectRow("a container", kContainer, pfnGetObjectStats(kContainer));
    sPrintObjectRow("a shrine", kShrine, pfnGetObjectStats(kShrine));
    const SHRINE_STATS_STRUCT* ptShrine = pfnGetShrine(0);
    std::printf("shrine 0 of %d: code %u, \"%s\", \"%s\", %d frames, reset after %u minutes, rarity %u\n",
                pfnGetShrineCount(), ptShrine->bCode, ptShrine->szViewName, ptShrine->szNiftyPhrase,
                ptShrine->nDurationInFrames, ptShrine->bResetTimeInMinutes, ptShrine->bRarity);

    /* The host allocates the object record and points it at the row. */
    OBJECTDATA_STRUCT tObjectData;
    std::memset(&tObjectData, 0, sizeof(tObjectData));
    tObjectData.ptObjectStats = pfnGetObjectStats(kDoor);
    UNIT_STRUCT tDoor;
    std::memset(&tDoor, 0, sizeof(tDoor));
    tDoor.eType = UNIT_OBJECT;
    tDoor.nClass = kDoor;
    tDoor.dwUnitId = 2;
    tDoor.uTypeData.ptObjectData = &tObjectData;
    std::printf("object unit of class %d: UnitIsDoor %d; UnitGetHasCollision by mode:", kDoor, pfnUnitIsDoor(&tDoor));
    for (int32_t eMode = 0; eMode < NUM_OBJECTMODES; ++eMode) {
        tDoor.eMode = eMode;
        std::printf(" %d", pfnUnitGetHasCollision(&tDoor));
    }
    std::printf("\n");

    constexpr int32_t kMissile = 2;
    const MISSILE_STATS_STRUCT* ptMissile = pfnGetMissileStats(kMissile);
    std::printf("missile %d \"%s\": velocity %u (max %u), size %u, explodes %u\n", kMissile, ptMissile->szCelFile,
                pfnGetMissileVel(kMissile), ptMissile->bMaxVel, ptMissile->bSize, ptMissile->bExplosion);

    constexpr int32_t kOverlay = 0;
    int32_t nInitRadius = 0, nRadius = 0;
    uint8_t bRed = 0, bGreen = 0, bBlue = 0;
    const int32_t bLight = pfnGetOverlayLight(kOverlay, &nInitRadius, &nRadius, &bRed, &bGreen, &bBlue);
    std::printf("overlay %d light: %d (init radius %d, radius %d, colour %u %u %u)\n", kOverlay, bLight,
                nInitRadius, nRadius, bRed, bGreen, bBlue);
}

/* The host creates the item unit, hangs the item record on it, seeds the
 * item and rolls its fields from that seed, in this order: quality, level
 * id, three magic affixes, durability, host value. */
void sItemRoundTrip(HMEMPOOL hPool) {
    auto pfnGetItemStats = sBind<ITEM_STATS_STRUCT* (*)(int)>(10570);
    auto pfnStatsAttach = sBind<void (*)(UNIT_STRUCT*, uint32_t)>(10504);
    auto pfnStatsDetach = sBind<void (*)(UNIT_STRUCT*)>(10505);
    auto pfnStatsSetBase = sBind<void (*)(UNIT_STRUCT*, int32_t, int32_t)>(10495);
    auto pfnInit = sBind<void (*)(HMEMPOOL, UNIT_STRUCT*)>(10647);
    auto pfnRelease = sBind<void (*)(HMEMPOOL, UNIT_STRUCT*)>(10648);
    auto pfnGetHRand = sBind<SEED_STRUCT* (*)(UNIT_STRUCT*)>(10651);
    auto pfnSetHostValue = sBind<void (*)(UNIT_STRUCT*, uint32_t)>(10654);
    auto pfnGetQuality = sBind<int32_t (*)(UNIT_STRUCT*)>(10655);
    auto pfnSetQuality = sBind<void (*)(UNIT_STRUCT*, int32_t)>(10656);
    auto pfnGetAffixA = sBind<int32_t (*)(UNIT_STRUCT*, int32_t)>(10657);
    auto pfnSetAffixA = sBind<void (*)(UNIT_STRUCT*, int32_t, int32_t)>(10658);
    auto pfnSetFlag = sBind<void (*)(UNIT_STRUCT*, uint32_t, int32_t)>(10666);
    auto pfnGetFlags = sBind<uint32_t (*)(UNIT_STRUCT*)>(10667);
    auto pfnGetLevelId = sBind<int32_t (*)(UNIT_STRUCT*)>(10675);
    auto pfnSetLevelId = sBind<void (*)(UNIT_STRUCT*, int32_t)>(10676);
    auto pfnSetBodyLocation = sBind<void (*)(UNIT_STRUCT*, uint8_t)>(10650);
    auto pfnSetPage = sBind<void (*)(UNIT_STRUCT*, uint8_t)>(10678);
    auto pfnInitSeed = sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814);
    auto pfnNumber = sBind<uint32_t (*)(SEED_STRUCT*, int32_t)>(10819);
    auto pfnNext = sBind<uint32_t (*)(SEED_STRUCT*)>(10818);
    auto pfnReadItem = sBind<int32_t (*)(ITEMSAVE_STRUCT*, const uint8_t*)>(11087);

    UNIT_STRUCT tItem;
    std::memset(&tItem, 0, sizeof(tItem));
    tItem.eType = UNIT_ITEM;
    tItem.nClass = 0;
    tItem.dwUnitId = 1;
    tItem.eMode = 1;
    tItem.hMemPool = hPool;
    tItem.dwUnitValue = 0x00C0FFEEu;
    pfnStatsAttach(&tItem, 0);
    pfnInit(hPool, &tItem);

    SEED_STRUCT* hRand = pfnGetHRand(&tItem);
    pfnInitSeed(hRand, 1234);
    pfnSetQuality(&tItem, static_cast<int32_t>(pfnNumber(hRand, 8)));
    pfnSetLevelId(&tItem, 1 + static_cast<int32_t>(pfnNumber(hRand, 132)));
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        pfnSetAffixA(&tItem, static_cast<int32_t>(pfnNumber(hRand, 300)), i);
    }
    const int32_t nDurability = 1 + static_cast<int32_t>(pfnNumber(hRand, 250));
    pfnStatsSetBase(&tItem, 72, nDurability);
    pfnStatsSetBase(&tItem, 73, nDurability);
    pfnSetHostValue(&tItem, pfnNext(hRand));
    pfnSetBodyLocation(&tItem, 4);
    pfnSetPage(&tItem, 0);
    pfnSetFlag(&tItem, ITEMFLAG_IDENTIFIED, 1);

    const ITEM_STATS_STRUCT* ptRow = pfnGetItemStats(tItem.nClass);
    char szCode[5] = {};
    std::memcpy(szCode, &ptRow->dwCode, 4);
    std::printf("item \"%s\" (class %d) seeded with 1234: quality %d, level %d, affixes %d %d %d, durability %d, "
                "flags 0x%08X\n",
                szCode, tItem.nClass, pfnGetQuality(&tItem), pfnGetLevelId(&tItem), pfnGetAffixA(&tItem, 0),
                pfnGetAffixA(&tItem, 1), pfnGetAffixA(&tItem, 2), nDurability, pfnGetFlags(&tItem));

    /* The item's save record; then saving goes through an inventory: the
     * host puts the item in one and writes its list, then reads the item's
     * 25 bytes behind its magic. */
    auto pfnBuildSave = sBind<ITEMSAVE_STRUCT (*)(UNIT_STRUCT*)>(11104);
    auto pfnWriteList = sBind<uint32_t (*)(struct INVENTORY_STRUCT*, uint8_t*, int32_t, int32_t)>(11086);
    sPrintItemSave("save record", pfnBuildSave(&tItem));
    auto pfnInventoryCreate =
        sBindOptional<struct INVENTORY_STRUCT* (*)(HMEMPOOL, uint32_t, uint32_t, int32_t, int32_t)>(10237);
    auto pfnInventoryFree = sBindOptional<void (*)(struct INVENTORY_STRUCT*)>(10238);
    auto pfnInventoryAdd = sBindOptional<int32_t (*)(struct INVENTORY_STRUCT*, UNIT_STRUCT*, int32_t)>(10239);
    if (pfnInventoryCreate && pfnInventoryFree && pfnInventoryAdd) {
        struct INVENTORY_STRUCT* ptInventory = pfnInventoryCreate(hPool, 2, 0, 0, 0);
        pfnInventoryAdd(ptInventory, &tItem, 1);
        uint8_t abBuffer[64];
        uint32_t nBytes = pfnWriteList(ptInventory, abBuffer, sizeof(abBuffer), 0);
        pfnInventoryFree(ptInventory);
        std::printf("item list: %u bytes, count %u\n", nBytes, abBuffer[2] | (abBuffer[3] << 8));
        ITEMSAVE_STRUCT tRead;
        pfnReadItem(&tRead, abBuffer + ITEMSAVE_LIST_HEADER_SIZE + ITEMSAVE_MAGIC_SIZE);
        sPrintItemSave("read back", tRead);
    } else {
        std::printf("item lists are not written by this build: it has no inventory yet\n");
    }

    pfnRelease(hPool, &tItem);
    pfnStatsDetach(&tItem);
}

/* The five classes: names, maximum levels and the experience that ends
 * levels 1 to 4 (where levels 2 to 5 begin). */
void sCharacterClasses() {
    auto pfnGetCharStats = sBind<CHAR_STATS_STRUCT* (*)(int32_t)>(10559);
    auto pfnGetExperience = sBind<uint32_t (*)(int32_t, int32_t)>(10595);
    auto pfnGetMaxLevel = sBind<int32_t (*)(int32_t)>(10596);
    for (int32_t nClass = 0; nClass < 5; ++nClass) {
        std::printf("class %d \"", nClass);
        for (const char16_t* pwc = pfnGetCharStats(nClass)->wszName; *pwc; ++pwc) {
            std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
        }
        std::printf("\": maximum level %d, levels 2 to 5 from", pfnGetMaxLevel(nClass));
        for (int32_t nLevel = 1; nLevel <= 4; ++nLevel) {
            std::printf(" %u", pfnGetExperience(nClass, nLevel));
        }
        std::printf("\n");
    }
}

/* A player of class 0 starting its walk and run modes. No act can be created
 * in this build, so it stands in no room and has no path to move along; it
 * gets the base speed stats 67, 68 and 69 of 100 that a host gives every
 * unit (without them it would walk at a quarter of its speed). */
void sPlayerModes(HMEMPOOL hPool) {
    auto pfnStatsAttach = sBind<void (*)(UNIT_STRUCT*, uint32_t)>(10504);
    auto pfnStatsDetach = sBind<void (*)(UNIT_STRUCT*)>(10505);
    auto pfnStatsSetBase = sBind<void (*)(UNIT_STRUCT*, int32_t, int32_t)>(10495);
    auto pfnSetMode = sBind<int32_t (*)(UNIT_STRUCT*, int32_t)>(10343);
    auto pfnAdvance = sBind<void (*)(UNIT_STRUCT*)>(10368);
    auto pfnGetCofName = sBind<void (*)(UNIT_STRUCT*, char*, uint32_t*, int32_t, int32_t, struct INVENTORY_STRUCT*,
                                        int32_t)>(10786);
    UNIT_STRUCT tPlayer;
    std::memset(&tPlayer, 0, sizeof(tPlayer));
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.nClass = 0;
    tPlayer.dwUnitId = 3;
    tPlayer.eMode = 1;
    tPlayer.hMemPool = hPool;
    pfnStatsAttach(&tPlayer, 0);
    for (int32_t eStat : {67, 68, 69}) {
        pfnStatsSetBase(&tPlayer, eStat, 100);
    }
    const int32_t anModes[] = {2, 3};
    for (int32_t nMode : anModes) {
        pfnSetMode(&tPlayer, nMode);
        char szName[64];
        uint32_t dwWClass = 0;
        pfnGetCofName(&tPlayer, szName, &dwWClass, 0, 1, nullptr, -1);
        const CHAR_STATS_STRUCT* ptRow = sBind<CHAR_STATS_STRUCT* (*)(int32_t)>(10559)(0);
        std::printf("player mode %d: component %s, %d frames, frame rate 0x%X, row velocity %d; ticks (frame.fraction/event):", nMode, szName,
                    tPlayer.nFrameCount >> 8, static_cast<unsigned>(tPlayer.nFrameRate),
                    nMode == 3 ? ptRow->bRunVelocity : ptRow->bWalkVelocity);
        for (int nTick = 0; nTick < 6; ++nTick) {
            pfnAdvance(&tPlayer);
            std::printf(" %d.%02X/%u", tPlayer.nFrame >> 8, static_cast<unsigned>(tPlayer.nFrame & 0xFF),
                        tPlayer.bFrameEvent);
        }
        std::printf("\n");
    }
    pfnStatsDetach(&tPlayer);
}

}  // namespace

int main(int argc, char** argv) {
    const char* szDataFolder = argc > 1 ? argv[1] : QUORL_DEFAULT_DATA_DIR;
    /* "preload" as the second argument loads every level-type tile file,
     * preset map file and substitution file with the tables, as a server
     * would; otherwise they wait until a level asks for them. */
    const int bPreload = argc > 2 && std::strcmp(argv[2], "preload") == 0;

    auto pfnLoadAll = sBind<void (*)(HARCHIVE, int, int)>(10554);
    auto pfnFreeAll = sBind<void (*)(void)>(10553);
    auto pfnGetLevelStats = sBind<LEVEL_STATS_STRUCT* (*)(int)>(10598);
    auto pfnGetLevelDef = sBind<LEVEL_DEF_STRUCT* (*)(int)>(10010);
    auto pfnInitSeed = sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814);
    auto pfnNumber = sBind<uint32_t (*)(SEED_STRUCT*, int32_t)>(10819);

    HZARVELARCHIVE hData = nullptr;
    if (!ZarvelArchiveOpen(szDataFolder, 1000, 2, &hData)) {
        std::fprintf(stderr, "cannot mount the data folder %s\n", szDataFolder);
        return 1;
    }
    std::printf("data folder: %s\n", szDataFolder);
    /* The localized texts come first: the tables take theirs at load. */
    if (!QuorlLangLoad(QUORLLANG_DEFAULT_PATH)) {
        std::fprintf(stderr, "cannot load the string table\n");
        return 1;
    }

    pfnLoadAll(nullptr, bPreload, bPreload);
    std::printf("data tables loaded; whole-file buffers still held: %u\n", TovikGetLiveFileBlocks());

    const LEVEL_STATS_STRUCT* ptTown = pfnGetLevelStats(1);
    const LEVEL_DEF_STRUCT* ptTownDef = pfnGetLevelDef(1);
    std::printf("level 1: \"");
    for (const char16_t* pwc = ptTown->wszLevelName; *pwc; ++pwc) {
        std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
    }
    std::printf("\", act %u, %d x %d tiles, level type %d\n", ptTown->bAct, ptTownDef->nSizeX,
                ptTownDef->nSizeY, ptTownDef->nLevelType);
    /* Creating an act would stop the process: every act lays its outdoor
     * levels out first, and that layout is not in this build. */
    std::printf("no act is created: this build has no outdoor act layout yet, so no town is shown\n");

    sObjectsAndMissiles();
    sCharacterClasses();
    {
        HMEMPOOL hUnitPool = TovikPoolCreate("example units");
        sPlayerModes(hUnitPool);
        std::printf("player released; blocks left in its pool: %u\n", TovikPoolGetLiveBlocks(hUnitPool));
        TovikPoolDestroy(hUnitPool);
    }

    SEED_STRUCT tSeed;
    pfnInitSeed(&tSeed, 5);
    std::printf("seed 5, five draws below 100:");
    for (int i = 0; i < 5; ++i) {
        std::printf(" %u", pfnNumber(&tSeed, 100));
    }
    std::printf("\n");

    HMEMPOOL hItemPool = TovikPoolCreate("example items");
    sItemRoundTrip(hItemPool);
    std::printf("item released; blocks left in its pool: %u\n", TovikPoolGetLiveBlocks(hItemPool));
    TovikPoolDestroy(hItemPool);

    pfnFreeAll();
    std::printf("data tables freed; blocks left: %u table, %u file\n", TovikPoolGetLiveBlocks(nullptr),
                TovikGetLiveFileBlocks());
    QuorlLangUnload();
    ZarvelArchiveClose(hData);
    return 0;
}
