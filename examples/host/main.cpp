/*
 * The example host: plays the game's server around the library. It mounts
 * the generated data folder, loads its string table and every data table,
 * looks a level up, shows object, shrine, missile and overlay rows and an
 * object unit standing on a door's row, the five character classes, a
 * player starting its walk and run modes, draws from a seed, creates an item
 * and rolls its fields from the item's own seed, saves it and reads it
 * back; makes a magic, a rare, a unique and a set item, picks rows the affix
 * tests allow and applies them from each item's seed, and prints each
 * item's stats, level requirement, a player's requirement check and its
 * prices; fills a player's inventory (page 0 by first fit, both hands, a
 * worn belt with potions), prints its grid, body locations, melee range,
 * weapon-class index and belt, writes its item list and reads it back item
 * by item; shows a player's default skills and a class skill with their
 * levels, mana costs, ranges and use checks, and a passive skill raised
 * and removed; keeps a player's quest
 * record and waypoint history, packs a text list into its message and
 * unpacks it, and receives, changes and packs a guild's roster and save
 * record; creates the town of the first act, builds its rooms and prints
 * its collision map, walks a player across it on searched paths, sends
 * monsters toward the player (one that may not enter a town finds no path,
 * a town dweller walks up and is knocked back); given a level id,
 * builds that level's rooms and prints their collision map; prints what it
 * saw, and frees everything again.
 *
 *   quorl_example_host [data folder [preload|- [level id]]]
 *
 * It binds the library the way a host does, by ordinal, through
 * QuorlGetProcByOrdinal.
 */
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/InvTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgOutdoor.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgStructs.h"
#include "DUNGEON/Dungeon.h"
#include "Exports/Exports.h"
#include "Guilds/Guilds.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/ItemCost.h"
#include "ITEMS/ItemMods.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "Monsters/Monsters.h"
#include "PATH/Path.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"
#include "QuestRecord/QuestRecord.h"
#include "RANDOM/Random.h"
#include "SKILLS/SkillChecks.h"
#include "SKILLS/Skills.h"
#include "Stats/Stats.h"
#include "Text/Text.h"
#include "UNITS/Units.h"
#include "Waypoint/Waypoint.h"

namespace {

// Runs a tour of the library: main mounts the data, loads the texts and then the tables, calls one
// demonstration after another, and takes everything down in reverse. The demonstrations reach the
// library's exports through this template, which ends the program when an ordinal is missing, so
// callers use the pointer without a test. The cast cannot check the signature, so the type given
// must match the export exactly. Demonstrations that allocate do so from a named pool, and the
// count of live blocks printed after the cleanup shows whether anything was left behind.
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
    // Returns null for a missing ordinal instead of ending the program, so the caller has to test
    // the pointer before it calls.
    return reinterpret_cast<FUNCTION>(QuorlGetProcByOrdinal(dwOrdinal));
}

/* A server act of each index from one seed: its outdoor levels' rectangles,
 * flags and neighbours, the town's file, the jungle's preset ids as grids;
 * then the act is freed and its pool shown empty. */
void sActLayouts(uint32_t dwSeed) {
    // Everything printed here is read straight from the act's level structures, so the act has to
    // stay allocated until the last line about it is out. Nothing read from it is kept past
    // pfnFreeAct.
    auto pfnAllocAct = sBind<ACT_STRUCT* (*)(uint8_t, uint32_t, void*, uint32_t, HMEMPOOL, int32_t,
                                             DUNGEON_AUTOMAP_ROOM_CALLBACK, DUNGEON_AUTOMAP_LEVEL_CALLBACK)>(10037);
    auto pfnFreeAct = sBind<void (*)(ACT_STRUCT*)>(10038);
    auto pfnGetActDrlg = sBind<DRLG_STRUCT* (*)(ACT_STRUCT*)>(10087);
    auto pfnGetStartLevel = sBind<int32_t (*)(int32_t)>(10084);
    // Indexed by a neighbour entry's nSide, so the order of the names is fixed: 0 is west, 1
    // north, 2 east and 3 south.
    static const char* const szSides[] = {"west", "north", "east", "south"};
    for (uint8_t bAct = 0; bAct < 4; ++bAct) {
        // Each act gets a pool of its own, so the block count printed after the free speaks of
        // that act alone.
        HMEMPOOL hPool = TovikPoolCreate("example act");
        const int32_t eTown = pfnGetStartLevel(bAct);
        ACT_STRUCT* ptAct = pfnAllocAct(bAct, dwSeed, nullptr, 0, hPool, eTown, nullptr, nullptr);
        DRLG_STRUCT* ptDrlg = pfnGetActDrlg(ptAct);
        std::printf("act %u from seed %u, laid out:\n", bAct, dwSeed);
        // The level list is searched anew for each id, which prints the levels in id order
        // whatever order the list has. Ids that this act does not hold fall through to the next
        // one.
        for (int32_t eLevel = 1; eLevel < 150; ++eLevel) {
            const DRLG_LEVEL_STRUCT* ptLevel = ptDrlg->ptLevelFirst;
            while (ptLevel && ptLevel->eLevelId != eLevel) {
                ptLevel = ptLevel->ptNext;
            }
            if (!ptLevel) {
                continue;
            }
            const DRLG_COORD_STRUCT& r = ptLevel->tCoords;
            if (ptLevel->eDrlgType == DRLG_TYPE_PRESET) {
                // pTypeData points at a different structure for each eDrlgType, so the type is
                // tested before the cast. A preset level without that data prints file -1.
                const auto* ptData = static_cast<const DRLG_PRESET_LEVEL_STRUCT*>(ptLevel->pTypeData);
                std::printf("  level %3d preset  at (%d, %d) %d x %d, file %d\n", eLevel, r.nTileX, r.nTileY,
                            r.nSizeTileX, r.nSizeTileY, ptData ? ptData->nFileIndex : -1);
                continue;
            }
            if (ptLevel->eDrlgType != DRLG_TYPE_OUTDOOR) {
                continue;
            }
            const auto* ptData = static_cast<const DRLG_OUTDOOR_STRUCT*>(ptLevel->pTypeData);
            std::printf("  level %3d outdoor at (%d, %d) %d x %d, flags 0x%x, neighbours", eLevel, r.nTileX, r.nTileY,
                        r.nSizeTileX, r.nSizeTileY, ptData->dwFlags);
            for (const DRLG_ADJACENT_STRUCT* n = ptData->ptNeighbours; n; n = n->ptNext) {
                // In an outdoor level's neighbour list the union's pointer leads to a level,
                // although the member is typed as a room, hence the cast before eLevelId is read.
                const auto* ptOther = reinterpret_cast<const DRLG_LEVEL_STRUCT*>(n->uOther.ptRoom);
                std::printf(" %d %s%s", ptOther->eLevelId, n->nSide >= 0 && n->nSide < 4 ? szSides[n->nSide] : "?",
                            n->nValue ? " (open)" : "");
            }
            std::printf("\n");
            if (ptLevel->pnJungleDefs) {
                // The jungle ids form a row-major grid with one entry for each block of 32 x 32
                // tiles. A level 96 tiles wide has 3 columns, so the block at x 1, y 2 is entry 2
                // * 3 + 1 = 7.
                const int32_t nColumns = r.nSizeTileX / 32;
                std::printf("    jungle presets (%d side pieces):\n", ptLevel->nJungleSpecials);
                for (int32_t y = 0; y < r.nSizeTileY / 32; ++y) {
                    std::printf("     ");
                    for (int32_t x = 0; x < nColumns; ++x) {
                        std::printf(" %3d", ptLevel->pnJungleDefs[y * nColumns + x]);
                    }
                    std::printf("\n");
                }
            }
        }
        pfnFreeAct(ptAct);
        std::printf("act %u freed; blocks left in its pool: %u\n", bAct, TovikPoolGetLiveBlocks(hPool));
        TovikPoolDestroy(hPool);
    }
}

// Prints a record built from a unit and one read back from bytes in the same form, so that the two
// lines can be compared field by field.
void sPrintItemSave(const char* szTitle, const ITEMSAVE_STRUCT& t) {
    std::printf("%s: class %d, level %d, quality %u, location %u, page %u, mode %u, at (%d, %d), value %d, "
                "durability %d/%d, row %d, flags 0x%08X, unit value 0x%08X, host value 0x%08X, attached %u\n",
                szTitle, t.nId, t.nLevelId, t.bSpecMods, t.bLocation, t.bPage, t.bMode, t.nPosX, t.nPosY, t.nValue,
                t.nDurability, t.nMaxDurability, t.nModClass, t.dwItemFlags, t.dwUnitValue, t.dwHostValue,
                t.bNumItemsAttached);
}

// Narrows zero-terminated UTF-16 to ASCII for the console. Each code unit from 0x80 up becomes one
// question mark, so a character stored as a surrogate pair shows as two.
void sPrintWide(const char16_t* pwszText) {
    for (const char16_t* pwc = pwszText; *pwc; ++pwc) {
        std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
    }
}

// The frame count is printed raw, in 8.8 fixed point: 2560 stands for 10 frames, since 10 * 256 =
// 2560. Only modes 0 to 2 are shown.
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
/* A few monster classes, the first act's monster regions from a seed and a
 * unique name drawn for a monster. */
void sMonsters() {
    auto pfnGetStats = sBind<MONSTER_INIT_STATS_STRUCT* (*)(int32_t)>(10560);
    auto pfnGetCrawl = sBind<int32_t (*)(int32_t, int32_t*, int32_t*)>(10564);
    auto pfnGetBaseId = sBind<int32_t (*)(UNIT_STRUCT*)>(10939);
    auto pfnRegionsInit = sBind<void (*)(HMEMPOOL, MONSTER_REGION_STRUCT**, SEED_STRUCT*, uint32_t)>(10953);
    auto pfnRegionsFree = sBind<void (*)(HMEMPOOL, MONSTER_REGION_STRUCT**)>(10954);
    auto pfnRegionGet = sBind<MONSTER_REGION_STRUCT* (*)(MONSTER_REGION_STRUCT**, int32_t)>(10955);
    auto pfnPrefix = sBind<const char16_t* (*)(UNIT_STRUCT*)>(10619);
    auto pfnSuffix = sBind<const char16_t* (*)(UNIT_STRUCT*)>(10620);
    // Each of these classes must have a row in the loaded table, because the row is read right
    // after the lookup.
    for (int32_t nClass : {0, 1, 101, 285, 400}) {
        const MONSTER_INIT_STATS_STRUCT* ptStats = pfnGetStats(nClass);
        int32_t nLength = 0;
        int32_t nPosition = 0;
        pfnGetCrawl(nClass, &nLength, &nPosition);
        // A zeroed unit with only its type and class filled in is enough for the base-class query;
        // it has no stats, path or pool and needs no cleanup.
        UNIT_STRUCT tMonster{};
        tMonster.eType = UNIT_MONSTER;
        tMonster.nClass = nClass;
        std::printf("monster class %d \"", nClass);
        sPrintWide(ptStats->wszClass);
        std::printf("\": base class %d, position %d of a run of %d, velocity %d, walk speed 0x%x\n",
                    pfnGetBaseId(&tMonster), nPosition, nLength, ptStats->Velocity, ptStats->nWalkSpeed);
    }
    HMEMPOOL hPool = TovikPoolCreate("example monster regions");
    // The array belongs to the caller and starts out null. The init call fills it from hPool, and
    // the free call must get the same pool and array before the pool is destroyed.
    MONSTER_REGION_STRUCT* aptRegions[MONSTER_REGION_SLOTS] = {};
    SEED_STRUCT tSeed;
    pfnRegionsInit(hPool, aptRegions, &tSeed, 1234);
    int32_t nShown = 0;
    for (int32_t nLevelId = 1; nLevelId <= MONSTER_REGION_LAST_LEVEL && nShown < 4; ++nLevelId) {
        const MONSTER_REGION_STRUCT* ptRegion = pfnRegionGet(aptRegions, nLevelId);
        // Skipped regions do not count toward the four shown, so the loop goes on until four
        // regions of act 0 with entries in use are found or the last level is passed.
        if (ptRegion->bAct != 0 || ptRegion->bInUse == 0) {
            continue;
        }
        ++nShown;
        std::printf("level %d region (seed 1234), rarities %u:", nLevelId, ptRegion->bRaritySum);
        // bInUse bounds the entries and bTotalVariations bounds each entry's pairs; slots beyond
        // those counts are not read.
        for (uint8_t b = 0; b < ptRegion->bInUse; ++b) {
            const MONSTER_NODE_STRUCT& tEntry = ptRegion->tEntries[b];
            std::printf(" class %d rarity %u [", tEntry.nClass, tEntry.bRarity);
            for (uint8_t p = 0; p < tEntry.bTotalVariations; ++p) {
                std::printf("%s%u/%u", p ? " " : "", tEntry.tPairs[p].bComponent, tEntry.tPairs[p].bVariation);
            }
            std::printf("]");
        }
        std::printf("\n");
    }
    pfnRegionsFree(hPool, aptRegions);
    std::printf("monster regions freed; blocks left in their pool: %u\n", TovikPoolGetLiveBlocks(hPool));
    TovikPoolDestroy(hPool);
    UNIT_STRUCT tUnique{};
    tUnique.eType = UNIT_MONSTER;
    // The name calls receive nothing but the unit, so its own seed is set first. The fixed value
    // 77 keeps the printed name the same from run to run with the same data.
    sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814)(&tUnique.tSeed, 77);
    std::printf("a unique monster's name: \"");
    sPrintWide(pfnPrefix(&tUnique));
    std::printf(" ");
    sPrintWide(pfnSuffix(&tUnique));
    std::printf("\"\n");
}

// Reads table rows through their getters and then builds one object unit by hand. The rows belong
// to the tables and are only borrowed here, so nothing in this function is freed.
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
    // Both records are cleared and live on the stack. The unit points at the object record and
    // that points at the table row, so the whole chain has to be in place before the door and
    // collision queries run.
    std::memset(&tObjectData, 0, sizeof(tObjectData));
    tObjectData.ptObjectStats = pfnGetObjectStats(kDoor);
    UNIT_STRUCT tDoor;
    std::memset(&tDoor, 0, sizeof(tDoor));
    tDoor.eType = UNIT_OBJECT;
    tDoor.nClass = kDoor;
    tDoor.dwUnitId = 2;
    tDoor.uTypeData.ptObjectData = &tObjectData;
    std::printf("object unit of class %d: UnitIsDoor %d; UnitGetHasCollision by mode:", kDoor, pfnUnitIsDoor(&tDoor));
    // Only eMode changes between the calls, so differences in the printed row of answers come from
    // the mode alone.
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
    // The results start at zero so that the line below prints defined values even if the lookup
    // leaves some of them unwritten.
    int32_t nInitRadius = 0, nRadius = 0;
    uint8_t bRed = 0, bGreen = 0, bBlue = 0;
    const int32_t bLight = pfnGetOverlayLight(kOverlay, &nInitRadius, &nRadius, &bRed, &bGreen, &bBlue);
    std::printf("overlay %d light: %d (init radius %d, radius %d, colour %u %u %u)\n", kOverlay, bLight,
                nInitRadius, nRadius, bRed, bGreen, bBlue);
}

void sPrintHex(const char* szTitle, const uint8_t* pbBytes, size_t nBytes) {
    std::printf("%s (%zu bytes):", szTitle, nBytes);
    for (size_t i = 0; i < nBytes; ++i) {
        // Breaks the line before byte 0 and then every 32 bytes: 40 bytes print as a line of 32
        // and a line of 8.
        std::printf("%s%02X", i % 32 == 0 ? "\n  " : " ", pbBytes[i]);
    }
    std::printf("\n");
}

/* A player's progress as the host keeps it: a few quest flags and a new
 * waypoint history, saved as they go to the character file. */
void sQuestsAndWaypoints(HMEMPOOL hPool) {
    // Shows the alloc, change, save, free cycle for two records that come from the caller's pool.
    // Each is saved into a stack buffer first, so the bytes can be printed independently of the
    // record's lifetime.
    auto pfnGetFlag = sBind<int32_t (*)(QUESTRECORD_STRUCT*, int32_t, int32_t)>(10985);
    auto pfnSetFlag = sBind<void (*)(QUESTRECORD_STRUCT*, int32_t, int32_t)>(10986);
    auto pfnAlloc = sBind<QUESTRECORD_STRUCT* (*)(HMEMPOOL)>(10989);
    auto pfnFree = sBind<void (*)(HMEMPOOL, QUESTRECORD_STRUCT*)>(10990);
    auto pfnSave = sBind<void (*)(QUESTRECORD_STRUCT*, uint8_t*, uint16_t, int32_t)>(10992);
    auto pfnAllocHistory = sBind<WAYPOINT_HISTORY* (*)(HMEMPOOL)>(11024);
    auto pfnFreeHistory = sBind<void (*)(HMEMPOOL, WAYPOINT_HISTORY*)>(11025);
    auto pfnSaveHistory = sBind<void (*)(WAYPOINT_HISTORY*, uint8_t*)>(11027);
    auto pfnLevelWaypoint = sBind<int32_t (*)(int32_t, int32_t*)>(11028);

    QUESTRECORD_STRUCT* ptQuests = pfnAlloc(hPool);
    // The arguments are the quest and then the flag within it. Quest 3 gets two flags, which shows
    // two bits of one quest side by side in the saved bytes.
    pfnSetFlag(ptQuests, 0, 0);
    pfnSetFlag(ptQuests, 3, 1);
    pfnSetFlag(ptQuests, 3, 15);
    pfnSetFlag(ptQuests, 40, 2);
    uint8_t abQuests[QUEST_RECORD_SIZE];
    // The buffer's size goes along as a 16-bit number, so it has to match the array and stay below
    // 65536.
    pfnSave(ptQuests, abQuests, sizeof(abQuests), 0);
    std::printf("quest record with quest 0 flag 0, quest 3 flags 1 and 15, quest 40 flag 2 (quest 3 flag 1 reads %d):\n",
                pfnGetFlag(ptQuests, 3, 1));
    sPrintHex("  saved", abQuests, sizeof(abQuests));
    pfnFree(hPool, ptQuests);

    WAYPOINT_HISTORY* pHistory = pfnAllocHistory(hPool);
    // The history save takes no size, so the buffer must have the full WAYPOINT_HISTORY_SIZE
    // bytes.
    uint8_t abHistory[WAYPOINT_HISTORY_SIZE];
    pfnSaveHistory(pHistory, abHistory);
    sPrintHex("new waypoint history", abHistory, sizeof(abHistory));
    pfnFreeHistory(hPool, pHistory);
    // Stays 0 if the lookup does not set it, so the answer printed before it decides whether the
    // field number means anything.
    int32_t nField = 0;
    const int32_t bHas = pfnLevelWaypoint(1, &nField);
    std::printf("level 1 waypoint: %d, field %d\n", bHas, nField);
}

/* A text list packed into its message for sending, and the list the
 * receiver rebuilds from it (in reverse order). */
void sTextList(HMEMPOOL hPool) {
    // Sends a list to itself: one list is packed into a message, a second list is filled from that
    // message and then sorted. The two lists share a pool but are freed separately.
    auto pfnAllocList = sBind<TEXTLIST_STRUCT* (*)(HMEMPOOL)>(10802);
    auto pfnFreeList = sBind<void (*)(TEXTLIST_STRUCT*)>(10803);
    auto pfnAddNode = sBind<void (*)(TEXTLIST_STRUCT*, uint16_t, int32_t)>(10804);
    auto pfnPack = sBind<void (*)(TEXTLIST_STRUCT*, TEXTLISTMSG_STRUCT*)>(10810);
    auto pfnUnpack = sBind<void (*)(TEXTLIST_STRUCT*, const TEXTLISTMSG_STRUCT*)>(10811);
    auto pfnSort = sBind<void (*)(TEXTLIST_STRUCT*)>(10812);

    TEXTLIST_STRUCT* pList = pfnAllocList(hPool);
    // Each call takes the id and then the type. The title printed below names the nodes from the
    // last one added to the first, which is the order in which they stand in the message.
    pfnAddNode(pList, 2, 0);
    pfnAddNode(pList, 9, 1);
    pfnAddNode(pList, 0x0123, 2);
    TEXTLISTMSG_STRUCT tMsg;
    pfnPack(pList, &tMsg);
    sPrintHex("text list 0x0123 (type 2), 9 (type 1), 2 (type 0) as its message", reinterpret_cast<uint8_t*>(&tMsg),
              sizeof(tMsg));
    TEXTLIST_STRUCT* pReceived = pfnAllocList(hPool);
    pfnUnpack(pReceived, &tMsg);
    std::printf("unpacked:");
    // The nodes are walked directly through ptHead and ptNext. Ids print in decimal, so 0x0123
    // shows as 291.
    for (TEXTNODE_STRUCT* ptNode = pReceived->ptHead; ptNode; ptNode = ptNode->ptNext) {
        std::printf(" %u (type %d)", ptNode->wId, ptNode->nType);
    }
    pfnSort(pReceived);
    std::printf("; sorted:");
    // Sorting can put another node first, so the walk starts again from ptHead rather than from a
    // pointer kept from before.
    for (TEXTNODE_STRUCT* ptNode = pReceived->ptHead; ptNode; ptNode = ptNode->ptNext) {
        std::printf(" %u", ptNode->wId);
    }
    std::printf("\n");
    pfnFreeList(pReceived);
    pfnFreeList(pList);
}

// Writes a 16-bit value low byte first whatever the host's byte order: 0x0123 becomes 23 01. The
// caller provides room for two bytes.
void sPutWord(uint8_t* pb, uint16_t w) {
    pb[0] = static_cast<uint8_t>(w);
    pb[1] = static_cast<uint8_t>(w >> 8);
}

/* A guild as a server keeps it: its roster arrives in chunks (here the
 * host writes one of three members), members post and add points, the
 * roster and the save record are packed, and a second record receives the
 * save record in chunks of 100 bytes and reads its members and posts. */
void sGuild(HMEMPOOL hPool) {
    // Two guild records are used: the first is filled and packed, the second is rebuilt from the
    // packed bytes. What is printed at the end comes from the second, so it shows what survived
    // the trip.
    auto pfnAlloc = sBind<GUILD_STRUCT* (*)(HMEMPOOL)>(11031);
    auto pfnFree = sBind<void (*)(GUILD_STRUCT*)>(11032);
    auto pfnReceiveSave =
        sBind<int32_t (*)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*)>(11033);
    auto pfnReceiveRoster =
        sBind<int32_t (*)(GUILD_STRUCT*, uint32_t, uint16_t, uint16_t, uint16_t, const uint8_t*)>(11034);
    auto pfnPackSave = sBind<uint32_t (*)(GUILD_STRUCT*, uint8_t*, uint32_t, int32_t)>(11035);
    auto pfnPackRoster = sBind<uint32_t (*)(GUILD_STRUCT*, uint8_t*, int32_t)>(11036);
    auto pfnAddPoints = sBind<uint32_t (*)(GUILD_STRUCT*, const char*, uint32_t)>(11051);
    auto pfnAddPost = sBind<int32_t (*)(GUILD_STRUCT*, const char*, const char*)>(11067);
    auto pfnGetPost = sBind<int32_t (*)(GUILD_STRUCT*, int32_t, char*, char*)>(11068);
    auto pfnNextMember = sBind<GUILDMEMBER_STRUCT* (*)(GUILD_STRUCT*, GUILDMEMBER_STRUCT*)>(11071);
    auto pfnMemberInfo = sBind<void (*)(GUILDMEMBER_STRUCT*, GUILDMEMBERINFO_STRUCT*)>(11073);
    auto pfnNumMembers = sBind<uint8_t (*)(GUILD_STRUCT*)>(11044);
    auto pfnGetPoints = sBind<uint64_t (*)(GUILD_STRUCT*)>(11049);

    /* The roster as it comes from the guild server: names packed 6 bits a
     * character by the platform's text packer. */
    TOVIK_TEXTCODEC_STRUCT tCodec;
    // The alphabet has 26 + 26 + 10 = 62 characters, which fits the 64 values of 6 bits. Both the
    // set and its order matter, since a character is coded by its place in the alphabet.
    TovikTextCodecInit(&tCodec, 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const char* const aszNames[] = {"Warden", "archer7", "Quill"};
    // Cleared at the start, so entry bytes that are not filled in below are sent as zero.
    uint8_t abRoster[GUILD_ROSTER_HEADER_SIZE + 3 * GUILD_ROSTER_ENTRY_SIZE] = {};
    // The header begins with the size of the whole roster as a word, followed at offset 2 by the
    // number of entries. Both have to agree with the three entries written below.
    sPutWord(abRoster, sizeof(abRoster));
    abRoster[2] = 3;
    for (int k = 0; k < 3; ++k) {
        uint8_t* pbEntry = abRoster + GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * k;
        // The name is packed into the first bytes of the entry, with GUILD_ROSTER_NAME_BYTES as
        // the limit on what is written; the id then goes to offset 12.
        TovikTextPack(&tCodec, aszNames[k], pbEntry, GUILD_ROSTER_NAME_BYTES, 0);
        pbEntry[12] = static_cast<uint8_t>(k + 1); /* the id in posts */
    }
    GUILD_STRUCT* hGuild = pfnAlloc(hPool);
    // A chunk is described by its size, its offset and the total, in that order. Here bytes 0 to
    // 39 come first and the rest follows from offset 40, with the same total in both calls.
    pfnReceiveRoster(hGuild, 0, 40, 0, sizeof(abRoster), abRoster);
    pfnReceiveRoster(hGuild, 0, sizeof(abRoster) - 40, 40, sizeof(abRoster), abRoster + 40);
    // The names are spelled in another letter case than in the roster. The contributions printed
    // at the end show which members the points reached.
    pfnAddPoints(hGuild, "WARDEN", 1500);
    pfnAddPoints(hGuild, "quill", 250);
    pfnAddPost(hGuild, "archer7", "Meet at the camp");
    pfnAddPost(hGuild, "Warden", "Bring potions");
    // Large enough for the header and MAX_GUILD_MEMBERS entries, so a full guild would fit as
    // well; the return value says how many bytes are in use.
    uint8_t abPacked[GUILD_ROSTER_HEADER_SIZE + MAX_GUILD_MEMBERS * GUILD_ROSTER_ENTRY_SIZE];
    const uint32_t nRoster = pfnPackRoster(hGuild, abPacked, sizeof(abPacked));
    sPrintHex("guild roster", abPacked, nRoster);

    /* The save record, without items, as the server would store it; it
     * carries no posts, so the second record's come in their own part
     * behind the two (empty) blocks. */
    uint8_t abSave[GUILD_SAVE_RECORD_SIZE + 2 * GUILD_ITEM_LIST_ROOM];
    const uint32_t nSave = pfnPackSave(hGuild, abSave, 0, 0);
    uint8_t abPosts[GUILD_POST_BUFFER_SIZE];
    const int32_t nPosts = sBind<int32_t (*)(GUILD_STRUCT*, uint8_t*)>(11069)(hGuild, abPosts);
    // The assembled stream is the save record, three 16-bit words that take 6 bytes, and then the
    // posts. The array covers the largest case of each part.
    uint8_t abReceived[GUILD_SAVE_RECORD_SIZE + 6 + GUILD_POST_BUFFER_SIZE] = {};
    std::memcpy(abReceived, abSave, nSave);
    sPutWord(abReceived + nSave, 0);     /* block 1: no records */
    sPutWord(abReceived + nSave + 2, 0); /* block 2: no records */
    // The last of the three words gives the byte length of the posts behind it, so it must equal
    // the number of bytes copied next.
    sPutWord(abReceived + nSave + 4, static_cast<uint16_t>(nPosts));
    std::memcpy(abReceived + nSave + 6, abPosts, static_cast<size_t>(nPosts));
    const uint16_t wTotal = static_cast<uint16_t>(nSave + 6 + static_cast<uint32_t>(nPosts));
    GUILD_STRUCT* hCopy = pfnAlloc(hPool);
    // Sends full chunks of 100 bytes and a shorter last one: a total of 250 goes out as 100, 100
    // and 50, at offsets 0, 100 and 200. The total is repeated with every chunk.
    for (uint16_t wAt = 0; wAt < wTotal; wAt += 100) {
        const uint16_t wChunk = static_cast<uint16_t>(wTotal - wAt < 100 ? wTotal - wAt : 100);
        pfnReceiveSave(hCopy, 0, wChunk, wAt, wTotal, abReceived + wAt);
    }
    // The roster is short enough for one call here, so chunk size and total are the same and the
    // offset is 0. It reuses the bytes that the first record packed.
    pfnReceiveRoster(hCopy, 0, static_cast<uint16_t>(nRoster), 0, static_cast<uint16_t>(nRoster), abPacked);
    std::printf("guild save record: %u bytes; read back: %u members, %llu points\n", nSave, pfnNumMembers(hCopy),
                static_cast<unsigned long long>(pfnGetPoints(hCopy)));
    // Null asks for the first member, and a null result ends the walk.
    for (GUILDMEMBER_STRUCT* hMember = pfnNextMember(hCopy, nullptr); hMember; hMember = pfnNextMember(hCopy, hMember)) {
        GUILDMEMBERINFO_STRUCT tInfo;
        pfnMemberInfo(hMember, &tInfo);
        std::printf("  member %s: id %u, contribution %u\n", tInfo.szName, tInfo.bId, tInfo.dwContribution);
    }
    char szName[GUILD_MEMBER_NAME_SIZE];
    char szText[GUILD_POST_MAX_CHARS + 1];
    // The return value serves twice: it is the offset to pass for the next post, and 0 means that
    // no post was delivered. Starting from offset 0 therefore also covers an empty list, where the
    // loop body does not run.
    for (int32_t nOffset = pfnGetPost(hCopy, 0, szName, szText); nOffset;
         nOffset = pfnGetPost(hCopy, nOffset, szName, szText)) {
        std::printf("  post by %s: \"%s\"\n", szName, szText);
    }
    pfnFree(hCopy);
    pfnFree(hGuild);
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
    // The unit lives on the stack and is cleared first, so fields that are not set below are zero.
    // The stat list and item record attached next come from the library and are given back at the
    // end of the function.
    std::memset(&tItem, 0, sizeof(tItem));
    tItem.eType = UNIT_ITEM;
    tItem.nClass = 0;
    tItem.dwUnitId = 1;
    tItem.eMode = 1;
    tItem.hMemPool = hPool;
    // An easily recognized value, to be looked for in both the printed save record and the record
    // read back.
    tItem.dwUnitValue = 0x00C0FFEEu;
    pfnStatsAttach(&tItem, 0);
    pfnInit(hPool, &tItem);

    // All the draws below advance this one seed, so their order is part of the result: swapping
    // two of them, or adding one, changes every field rolled after that point.
    SEED_STRUCT* hRand = pfnGetHRand(&tItem);
    pfnInitSeed(hRand, 1234);
    pfnSetQuality(&tItem, static_cast<int32_t>(pfnNumber(hRand, 8)));
    // A draw below 132 gives 0 to 131, so adding 1 makes the level id run from 1 to 132.
    pfnSetLevelId(&tItem, 1 + static_cast<int32_t>(pfnNumber(hRand, 132)));
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        // The setter takes the row first and the slot second; the getter takes just the slot.
        pfnSetAffixA(&tItem, static_cast<int32_t>(pfnNumber(hRand, 300)), i);
    }
    const int32_t nDurability = 1 + static_cast<int32_t>(pfnNumber(hRand, 250));
    // Both stats get the same draw of 1 to 250, so the item starts with its current durability
    // equal to its maximum.
    pfnStatsSetBase(&tItem, 72, nDurability);
    pfnStatsSetBase(&tItem, 73, nDurability);
    pfnSetHostValue(&tItem, pfnNext(hRand));
    pfnSetBodyLocation(&tItem, 4);
    pfnSetPage(&tItem, 0);
    pfnSetFlag(&tItem, ITEMFLAG_IDENTIFIED, 1);

    const ITEM_STATS_STRUCT* ptRow = pfnGetItemStats(tItem.nClass);
    char szCode[5] = {};
    // The code is four characters without a terminator. The array has five zeroed bytes, so the
    // copy ends up as a proper string.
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
    // All three calls are needed for the list, so if one ordinal is missing the step is replaced
    // by a message instead of ending the program.
    if (pfnInventoryCreate && pfnInventoryFree && pfnInventoryAdd) {
        struct INVENTORY_STRUCT* ptInventory = pfnInventoryCreate(hPool, 2, 0, 0, 0);
        pfnInventoryAdd(ptInventory, &tItem, 1);
        uint8_t abBuffer[64];
        uint32_t nBytes = pfnWriteList(ptInventory, abBuffer, sizeof(abBuffer), 0);
        pfnInventoryFree(ptInventory);
        // The number of items is a word at offset 2 of the list, low byte first: bytes 01 00 mean
        // one item.
        std::printf("item list: %u bytes, count %u\n", nBytes, abBuffer[2] | (abBuffer[3] << 8));
        ITEMSAVE_STRUCT tRead;
        // The item reader starts behind the magic, so both the list header and the item's magic
        // are skipped. The bytes are in a local buffer, so reading them does not depend on the
        // inventory that was just freed.
        pfnReadItem(&tRead, abBuffer + ITEMSAVE_LIST_HEADER_SIZE + ITEMSAVE_MAGIC_SIZE);
        sPrintItemSave("read back", tRead);
    } else {
        std::printf("item lists are not written by this build: it has no inventory yet\n");
    }

    // The item is released only after the inventory that referred to it is gone. The record goes
    // first and the stats last, the reverse of the setup.
    pfnRelease(hPool, &tItem);
    pfnStatsDetach(&tItem);
}

/* ---- Items with their properties -------------------------------------------- */

struct ITEM_HOST_STRUCT {
    // Default initializers bind every entry when the structure is constructed, so one missing
    // ordinal ends the program before an item is made. Taking the type with decltype keeps each
    // pointer in step with its header; the ordinal beside it still has to be matched by hand.
    decltype(&DataTablesGetMagicItemModsDesc) pfnMagicDesc = sBind<decltype(&DataTablesGetMagicItemModsDesc)>(10573);
    decltype(&DataTablesGetMagicItemMods) pfnMagic = sBind<decltype(&DataTablesGetMagicItemMods)>(10574);
    decltype(&DataTablesGetRareItemModsDesc) pfnRareDesc = sBind<decltype(&DataTablesGetRareItemModsDesc)>(10575);
    decltype(&DataTablesGetRareItemMods) pfnRare = sBind<decltype(&DataTablesGetRareItemMods)>(10576);
    decltype(&DataTablesGetUniqueItemMods) pfnUnique = sBind<decltype(&DataTablesGetUniqueItemMods)>(10578);
    decltype(&DataTablesGetSetItemMods) pfnSet = sBind<decltype(&DataTablesGetSetItemMods)>(10580);
    decltype(&DataTablesGetItemIndexByCode) pfnIndexByCode = sBind<decltype(&DataTablesGetItemIndexByCode)>(10572);
    decltype(&DataTablesGetItemStats) pfnItemStats = sBind<decltype(&DataTablesGetItemStats)>(10570);
    decltype(&StatsAttachToUnit) pfnStatsAttach = sBind<decltype(&StatsAttachToUnit)>(10504);
    decltype(&StatsDetachFromUnit) pfnStatsDetach = sBind<decltype(&StatsDetachFromUnit)>(10505);
    decltype(&StatsAllocList) pfnAllocList = sBind<decltype(&StatsAllocList)>(10454);
    decltype(&StatsLinkList) pfnLinkList = sBind<decltype(&StatsLinkList)>(10459);
    decltype(&StatsFindListByFlags) pfnFindList = sBind<decltype(&StatsFindListByFlags)>(10465);
    decltype(&StatsListGetStat) pfnListGetStat = sBind<decltype(&StatsListGetStat)>(10450);
    decltype(&StatsSetBaseStat) pfnSetBaseStat = sBind<decltype(&StatsSetBaseStat)>(10495);
    decltype(&ITEMSDataInit) pfnInit = sBind<decltype(&ITEMSDataInit)>(10647);
    decltype(&ITEMSDataRelease) pfnRelease = sBind<decltype(&ITEMSDataRelease)>(10648);
    decltype(&ITEMSDataGetHRand) pfnGetHRand = sBind<decltype(&ITEMSDataGetHRand)>(10651);
    decltype(&ITEMSDataSetQuality) pfnSetQuality = sBind<decltype(&ITEMSDataSetQuality)>(10656);
    decltype(&ITEMSDataSetAffixA) pfnSetAffixA = sBind<decltype(&ITEMSDataSetAffixA)>(10658);
    decltype(&ITEMSDataSetAffixB) pfnSetAffixB = sBind<decltype(&ITEMSDataSetAffixB)>(10660);
    decltype(&ITEMSDataSetRareAffix1) pfnSetRare1 = sBind<decltype(&ITEMSDataSetRareAffix1)>(10662);
    decltype(&ITEMSDataSetRareAffix2) pfnSetRare2 = sBind<decltype(&ITEMSDataSetRareAffix2)>(10664);
    decltype(&ITEMSDataSetFlag) pfnSetFlag = sBind<decltype(&ITEMSDataSetFlag)>(10666);
    decltype(&ITEMSDataSetLevelId) pfnSetLevelId = sBind<decltype(&ITEMSDataSetLevelId)>(10676);
    decltype(&ITEMSDataSetFileIndex) pfnSetFileIndex = sBind<decltype(&ITEMSDataSetFileIndex)>(10690);
    decltype(&ITEMSCheckRequirements) pfnCheckRequirements = sBind<decltype(&ITEMSCheckRequirements)>(10714);
    decltype(&ITEMSGetLevelRequirement) pfnLevelRequirement = sBind<decltype(&ITEMSGetLevelRequirement)>(10715);
    decltype(&ITEMSGetCost) pfnGetCost = sBind<decltype(&ITEMSGetCost)>(10735);
    decltype(&QuestRecordSetFlag) pfnQuestSet = sBind<decltype(&QuestRecordSetFlag)>(10986);
    decltype(&QuestRecordClearFlag) pfnQuestClear = sBind<decltype(&QuestRecordClearFlag)>(10987);
    decltype(&QuestRecordAlloc) pfnQuestAlloc = sBind<decltype(&QuestRecordAlloc)>(10989);
    decltype(&QuestRecordFree) pfnQuestFree = sBind<decltype(&QuestRecordFree)>(10990);
    decltype(&ItemModsApply) pfnApply = sBind<decltype(&ItemModsApply)>(10777);
    decltype(&ItemModsApplySetMods) pfnApplySetMods = sBind<decltype(&ItemModsApplySetMods)>(10778);
    decltype(&ItemModsMagicAllowed) pfnMagicAllowed = sBind<decltype(&ItemModsMagicAllowed)>(10780);
    decltype(&ItemModsRareAllowed) pfnRareAllowed = sBind<decltype(&ItemModsRareAllowed)>(10781);
    decltype(&RandomInitSeed) pfnInitSeed = sBind<decltype(&RandomInitSeed)>(10814);
    decltype(&RandomNumber) pfnNumber = sBind<decltype(&RandomNumber)>(10819);
};

/* An item of the class with its record, seeded, identified, its affix
 * entries empty (entry 0 is a real row) and a property list. */
void sMakeItem(const ITEM_HOST_STRUCT& t, HMEMPOOL hPool, UNIT_STRUCT* hItem, int32_t nClass, uint32_t dwSeed,
               int32_t eQuality) {
    // The order matters here: the unit is cleared first, then stats and item record are attached,
    // and only then do the setters and the property list use them. The caller owns the unit and
    // later has to release the record and detach the stats.
    std::memset(hItem, 0, sizeof(*hItem));
    hItem->eType = UNIT_ITEM;
    hItem->nClass = nClass;
    // The id follows from the seed: seed 101 gives unit id 111. Items made with different seeds
    // therefore have different ids.
    hItem->dwUnitId = 10 + dwSeed;
    hItem->hMemPool = hPool;
    t.pfnStatsAttach(hItem, 0);
    t.pfnInit(hPool, hItem);
    t.pfnSetLevelId(hItem, 1);
    t.pfnInitSeed(t.pfnGetHRand(hItem), dwSeed);
    t.pfnSetQuality(hItem, eQuality);
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        t.pfnSetAffixA(hItem, -1, i);
        t.pfnSetAffixB(hItem, -1, i);
    }
    t.pfnSetRare1(hItem, -1);
    t.pfnSetRare2(hItem, -1);
    // The item is marked as identified before its requirements and prices are asked for in
    // sPrintItem.
    t.pfnSetFlag(hItem, ITEMFLAG_IDENTIFIED, 1);
    // The property list is linked even while it is empty, because sPrintItem looks it up by
    // STATS_LIST_PROPERTIES and reads it. Its owner is recorded as this item, by type and id.
    t.pfnLinkList(hItem, t.pfnAllocList(hPool, STATS_LIST_PROPERTIES, 0, UNIT_ITEM, hItem->dwUnitId));
}

/* The first magic row from a drawn start, among suffixes (bPrefix 0) or
 * prefixes, that the affix test allows on the item; -1 for none. */
int32_t sPickMagic(const ITEM_HOST_STRUCT& t, UNIT_STRUCT* hItem, bool bPrefix) {
    // The table holds the suffixes first and the prefixes behind them, and ptPrefixes marks the
    // border. The distance from ptItemMods to it is both the index of the first prefix and the
    // number of suffixes.
    const MAGIC_ITEM_MODS_DATA_TBL_DESC_STRUCT* ptDesc = t.pfnMagicDesc();
    const int32_t nFirst = bPrefix ? static_cast<int32_t>(ptDesc->ptPrefixes - ptDesc->ptItemMods) : 0;
    // With 300 rows and the prefixes from row 120 on, prefixes use nFirst 120 and a count of 180.
    // Suffixes use nFirst 0, so the nested test falls through to the pointer distance, a count of
    // 120.
    const int32_t nCount = bPrefix ? ptDesc->nCount - nFirst : nFirst ? nFirst
                                                                      : static_cast<int32_t>(ptDesc->ptPrefixes - ptDesc->ptItemMods);
    const int32_t nStart = static_cast<int32_t>(t.pfnNumber(t.pfnGetHRand(hItem), nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        // Walks the group once in a circle, testing each row one time. With nFirst 120, a count of
        // 180 and start 178, step 3 gives 181 % 180 = 1, which is row 121. The count must be above
        // zero for the remainder to work.
        const int32_t nRow = nFirst + (nStart + i) % nCount;
        if (t.pfnMagicAllowed(hItem, t.pfnMagic(nRow))) {
            return nRow;
        }
    }
    return -1;
}

int32_t sPickRare(const ITEM_HOST_STRUCT& t, UNIT_STRUCT* hItem) {
    // The same circular search as for magic rows, but over the whole table, so the drawn start is
    // already a row number. The start uses up one draw of the item's seed whether or not a row is
    // found.
    const int32_t nCount = t.pfnRareDesc()->nCount;
    const int32_t nStart = static_cast<int32_t>(t.pfnNumber(t.pfnGetHRand(hItem), nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        const int32_t nRow = (nStart + i) % nCount;
        if (t.pfnRareAllowed(hItem, t.pfnRare(nRow))) {
            return nRow;
        }
    }
    return -1;
}

void sPrintItem(const ITEM_HOST_STRUCT& t, const char* szWhat, UNIT_STRUCT* hItem, UNIT_STRUCT* hPlayer,
                QUESTRECORD_STRUCT* ptQuests) {
    char szCode[5] = {};
    std::memcpy(szCode, &t.pfnItemStats(hItem->nClass)->dwCode, 4);
    std::printf("%s \"%s\" (class %d):", szWhat, szCode, hItem->nClass);
    STATS_LIST_STRUCT* hList = t.pfnFindList(hItem, STATS_LIST_PROPERTIES);
    // Goes through every stat id rather than the list's own entries, so the properties print in id
    // order, and a stat that is zero is left out.
    for (int32_t nStat = 0; nStat < NUM_STATS; ++nStat) {
        const int32_t nValue = t.pfnListGetStat(hList, nStat);
        if (nValue != 0) {
            std::printf(" stat %d = %d;", nStat, nValue);
        }
    }
    // Cleared beforehand so that each of the three answers has a defined value when the line below
    // prints it.
    int32_t bStrength = 0, bDexterity = 0, bLevel = 0;
    const int32_t bMet = t.pfnCheckRequirements(hItem, hPlayer, &bStrength, &bDexterity, &bLevel);
    std::printf("\n  level requirement %d; the player meets them: %d (strength %d, dexterity %d, level %d)\n",
                t.pfnLevelRequirement(hItem), bMet, bStrength, bDexterity, bLevel);
    /* Vendor 405: its tier has no quest, so no quest record is asked. */
    std::printf("  vendor 405: buy %u, sell %u, full repair %u, repair share %u\n",
                t.pfnGetCost(hItem, 0, nullptr, 405, ITEM_COST_MODE_BUY),
                t.pfnGetCost(hItem, 0, nullptr, 405, ITEM_COST_MODE_SELL),
                t.pfnGetCost(hItem, 0, nullptr, 405, ITEM_COST_MODE_FULL_REPAIR),
                t.pfnGetCost(hItem, 0, nullptr, 405, ITEM_COST_MODE_REPAIR_SHARE));
    /* Vendors 147 and 154 ask flag 0 of quest 4 in the player's record. */
    for (const int32_t nVendor : {147, 154}) {
        // The same price is asked twice with only this flag changed between the calls, so any
        // difference comes from the quest. Clearing first matters, because the previous vendor's
        // pass leaves the flag set.
        t.pfnQuestClear(ptQuests, 4, 0);
        const uint32_t dwPlain = t.pfnGetCost(hItem, 0, ptQuests, nVendor, ITEM_COST_MODE_BUY);
        t.pfnQuestSet(ptQuests, 4, 0);
        const uint32_t dwDiscount = t.pfnGetCost(hItem, 0, ptQuests, nVendor, ITEM_COST_MODE_BUY);
        std::printf("  vendor %d: buy %u, or %u once the vendor's quest is done\n", nVendor, dwPlain, dwDiscount);
    }
    // Hands the shared record back with the flag off, so the state left behind does not depend on
    // the last vendor.
    t.pfnQuestClear(ptQuests, 4, 0);
}

void sItemsWithProperties(HMEMPOOL hPool) {
    // Makes four items, one for each quality, with a different seed each, and prints all of them
    // against the same player and quest record. The items stay alive until the end, where they are
    // released together before the player and the record.
    const ITEM_HOST_STRUCT t;
    QUESTRECORD_STRUCT* ptQuests = t.pfnQuestAlloc(hPool);
    UNIT_STRUCT tPlayer;
    std::memset(&tPlayer, 0, sizeof(tPlayer));
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.dwUnitId = 1;
    t.pfnStatsAttach(&tPlayer, 0);
    t.pfnSetBaseStat(&tPlayer, 0, 40); /* strength */
    t.pfnSetBaseStat(&tPlayer, 2, 25); /* dexterity */
    t.pfnSetBaseStat(&tPlayer, 12, 12); /* level */
    // This list has to be on the player before the set's bonuses are applied, since the code
    // further down finds it by its flag and prints it.
    t.pfnLinkList(&tPlayer, t.pfnAllocList(hPool, STATS_LIST_SET_BONUS, 0, UNIT_PLAYER, 1));
    // A code is read as four characters from the low byte up: 0x73, 0x73, 0x64 and 0x20 are s, s,
    // d and a space. The trailing space is part of the key.
    const uint32_t dwSword = 0x20647373u; /* "ssd " */

    /* Magic: a suffix and a prefix. */
    UNIT_STRUCT tMagic;
    sMakeItem(t, hPool, &tMagic, t.pfnIndexByCode(dwSword), 101, ITEM_QUALITY_MAGIC);
    const int32_t nSuffix = sPickMagic(t, &tMagic, false);
    const int32_t nPrefix = sPickMagic(t, &tMagic, true);
    // A pick of -1 is stored as it is, which is the same mark for an empty entry that sMakeItem
    // uses; the loop below then skips it.
    t.pfnSetAffixA(&tMagic, nSuffix, 0);
    t.pfnSetAffixB(&tMagic, nPrefix, 0);
    for (int32_t nRow : {nSuffix, nPrefix}) {
        if (nRow != -1) {
            // Setting the affix only records the row number in the item. This separate call is
            // what applies the row's properties.
            t.pfnApply(ITEM_MODS_KIND_MAGIC, &tMagic, t.pfnMagic(nRow), 0, 0);
        }
    }
    sPrintItem(t, "magic item", &tMagic, &tPlayer, ptQuests);

    /* Rare: three magic rows in each array and two rare name rows. */
    UNIT_STRUCT tRare;
    sMakeItem(t, hPool, &tRare, t.pfnIndexByCode(0x20747363u) /* "cst " */, 202, ITEM_QUALITY_RARE);
    for (int32_t i = 0; i < ITEMDATA_NUM_AFFIXES; ++i) {
        // Suffix and prefix are picked in separate statements because both draw from the item's
        // seed and the order of the draws must stay fixed. Both are picked before either is
        // stored, so the first pair is tested on an item without affixes and later pairs on one
        // that has the earlier ones.
        const int32_t nA = sPickMagic(t, &tRare, false);
        const int32_t nB = sPickMagic(t, &tRare, true);
        t.pfnSetAffixA(&tRare, nA, i);
        t.pfnSetAffixB(&tRare, nB, i);
        for (int32_t nRow : {nA, nB}) {
            if (nRow != -1) {
                t.pfnApply(ITEM_MODS_KIND_MAGIC, &tRare, t.pfnMagic(nRow), 0, 0);
            }
        }
    }
    t.pfnSetRare1(&tRare, sPickRare(t, &tRare));
    t.pfnSetRare2(&tRare, sPickRare(t, &tRare));
    sPrintItem(t, "rare item", &tRare, &tPlayer, ptQuests);

    /* Unique: row 3 on its own base kind. */
    UNIT_STRUCT tUnique;
    const UNIQUE_ITEM_MODS_STRUCT* ptUnique = t.pfnUnique(3);
    // The row names the item kind it belongs to by code, so the class is looked up from the row
    // instead of being chosen here.
    sMakeItem(t, hPool, &tUnique, t.pfnIndexByCode(ptUnique->dwCode), 303, ITEM_QUALITY_UNIQUE);
    // The file index keeps the number of the row, 3, so that the item still tells which unique it
    // is after the properties have been applied.
    t.pfnSetFileIndex(&tUnique, 3);
    t.pfnApply(ITEM_MODS_KIND_UNIQUE, &tUnique, ptUnique, 0, 0);
    sPrintItem(t, "unique item", &tUnique, &tPlayer, ptQuests);

    /* Set: the first member of set row 2, its first stage, and the set's
     * bonuses on the player's set-bonus list. */
    UNIT_STRUCT tSet;
    const SET_ITEM_MODS_STRUCT* ptSet = t.pfnSet(2);
    sMakeItem(t, hPool, &tSet, t.pfnIndexByCode(ptSet->tMembers[0].dwCode), 404, ITEM_QUALITY_SET);
    t.pfnSetFileIndex(&tSet, 2);
    t.pfnApply(ITEM_MODS_KIND_SET, &tSet, ptSet, 0, 0);
    // The item's own properties were applied to the item a line earlier; this call works on the
    // player as well, so the player's bonus list must already be linked.
    t.pfnApplySetMods(&tPlayer, &tSet, ptSet);
    sPrintItem(t, "set item", &tSet, &tPlayer, ptQuests);
    std::printf("  the player's set bonuses:");
    STATS_LIST_STRUCT* hBonus = t.pfnFindList(&tPlayer, STATS_LIST_SET_BONUS);
    for (int32_t nStat = 0; nStat < NUM_STATS; ++nStat) {
        if (t.pfnListGetStat(hBonus, nStat) != 0) {
            std::printf(" stat %d = %d;", nStat, t.pfnListGetStat(hBonus, nStat));
        }
    }
    std::printf("\n");

    // For each item the record goes first and then the stats. The linked property lists are not
    // freed one by one here; the block count that main prints afterwards covers them too.
    for (UNIT_STRUCT* hItem : {&tMagic, &tRare, &tUnique, &tSet}) {
        t.pfnRelease(hPool, hItem);
        t.pfnStatsDetach(hItem);
    }
    t.pfnStatsDetach(&tPlayer);
    t.pfnQuestFree(hPool, ptQuests);
}

/* The fields a read-back record is compared by, with their names. */
std::string sDifferences(const ITEMSAVE_STRUCT& tWritten, const ITEMSAVE_STRUCT& tRead) {
    // Compares a chosen set of fields and returns the differences as text, such as "page 0 -> 1, x
    // 3 -> 4". The answer "same" speaks only for the fields listed; durability, for example, is
    // not among them.
    std::string s;
    // Values are widened to 64 bits, so 32-bit flags with the top bit set print as positive
    // numbers. The separator is added only once something is in the string.
    auto fnField = [&s](const char* szName, int64_t nWritten, int64_t nRead) {
        if (nWritten != nRead) {
            s += std::string(s.empty() ? "" : ", ") + szName + " " + std::to_string(nWritten) + " -> " +
                 std::to_string(nRead);
        }
    };
    fnField("class", tWritten.nId, tRead.nId);
    fnField("location", tWritten.bLocation, tRead.bLocation);
    fnField("page", tWritten.bPage, tRead.bPage);
    fnField("x", tWritten.nPosX, tRead.nPosX);
    fnField("y", tWritten.nPosY, tRead.nPosY);
    fnField("mode", tWritten.bMode, tRead.bMode);
    fnField("level", tWritten.nLevelId, tRead.nLevelId);
    fnField("quality", tWritten.bSpecMods, tRead.bSpecMods);
    fnField("value", tWritten.nValue, tRead.nValue);
    fnField("flags", tWritten.dwItemFlags, tRead.dwItemFlags);
    fnField("attached", tWritten.bNumItemsAttached, tRead.bNumItemsAttached);
    return s.empty() ? "same" : s;
}

/* A player of class 0 with an inventory: page 0 filled by first fit, a
 * sword and a shield in the hands, a belt worn with potions in it. */
void sInventoryShow(HMEMPOOL hPool) {
    auto pfnIndexByCode = sBind<int (*)(uint32_t)>(10572);
    auto pfnStatsAttach = sBind<void (*)(UNIT_STRUCT*, uint32_t)>(10504);
    auto pfnStatsDetach = sBind<void (*)(UNIT_STRUCT*)>(10505);
    auto pfnStatsSetBase = sBind<void (*)(UNIT_STRUCT*, int32_t, int32_t)>(10495);
    auto pfnInit = sBind<void (*)(HMEMPOOL, UNIT_STRUCT*)>(10647);
    auto pfnRelease = sBind<void (*)(HMEMPOOL, UNIT_STRUCT*)>(10648);
    auto pfnSetLevelId = sBind<void (*)(UNIT_STRUCT*, int32_t)>(10676);
    auto pfnSetBodyLocation = sBind<void (*)(UNIT_STRUCT*, uint8_t)>(10650);
    auto pfnSetPage = sBind<void (*)(UNIT_STRUCT*, uint8_t)>(10678);
    auto pfnGetRecordIndex = sBind<int32_t (*)(UNIT_STRUCT*, uint8_t)>(10404);
    auto pfnGetGrid = sBind<void (*)(int32_t, INVENTORY_GRID_STRUCT*)>(10603);
    auto pfnGetBelt = sBind<void (*)(int32_t, BELT_INIT_STATS_STRUCT*)>(10605);
    auto pfnGetBeltRow = sBind<int32_t (*)(UNIT_STRUCT*)>(10362);
    auto pfnCreate = sBind<INVENTORY_STRUCT* (*)(HMEMPOOL, uint32_t, uint32_t, int32_t, int32_t)>(10237);
    auto pfnFree = sBind<void (*)(INVENTORY_STRUCT*)>(10238);
    auto pfnListAdd = sBind<int32_t (*)(INVENTORY_STRUCT*, UNIT_STRUCT*, int32_t)>(10239);
    auto pfnFindAndPlace = sBind<int32_t (*)(INVENTORY_STRUCT*, UNIT_STRUCT*, int32_t, int32_t, int32_t)>(10243);
    auto pfnFindItemAtCell =
        sBind<UNIT_STRUCT* (*)(INVENTORY_STRUCT*, int32_t, int32_t, int32_t*, int32_t*, int32_t, int32_t)>(10249);
    auto pfnSetBodyLoc = sBind<int32_t (*)(INVENTORY_STRUCT*, UNIT_STRUCT*, int32_t)>(10250);
    auto pfnGetBodyLoc = sBind<UNIT_STRUCT* (*)(INVENTORY_STRUCT*, int32_t)>(10254);
    auto pfnPrimaryOnAdd = sBind<void (*)(INVENTORY_STRUCT*, UNIT_STRUCT*)>(10285);
    auto pfnPlaceInBelt = sBind<int32_t (*)(INVENTORY_STRUCT*, UNIT_STRUCT*)>(10267);
    auto pfnGetBeltItem = sBind<UNIT_STRUCT* (*)(INVENTORY_STRUCT*, int32_t)>(10268);
    auto pfnMeleeRange = sBind<int32_t (*)(UNIT_STRUCT*)>(10355);
    auto pfnWeaponClassIndex = sBind<int32_t (*)(UNIT_STRUCT*)>(10361);
    auto pfnWriteList = sBind<uint32_t (*)(INVENTORY_STRUCT*, uint8_t*, int32_t, int32_t)>(11086);
    auto pfnReadItem = sBind<int32_t (*)(ITEMSAVE_STRUCT*, const uint8_t*)>(11087);
    auto pfnBuildSave = sBind<ITEMSAVE_STRUCT (*)(UNIT_STRUCT*)>(11104);

    UNIT_STRUCT tPlayer;
    std::memset(&tPlayer, 0, sizeof(tPlayer));
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.dwUnitId = 1;
    tPlayer.hMemPool = hPool;
    // The inventory is created for the player's id and type and hung on the unit, because the
    // melee range and weapon-class queries below receive only the unit.
    tPlayer.ptInventory = pfnCreate(hPool, tPlayer.dwUnitId, UNIT_PLAYER, 0, 0);
    INVENTORY_STRUCT* ptInventory = tPlayer.ptInventory;

    // A deque keeps the addresses of its elements when more are added at the end. The inventory
    // and the units hold pointers to these elements, which a growing vector would leave dangling.
    std::deque<UNIT_STRUCT> tItems;
    std::deque<UNITPOS_STRUCT> tPositions;
    std::vector<std::string> vCodes;
    // Makes a complete item from a three-letter code and returns a pointer that stays valid until
    // the function ends. Units, positions and codes grow together, one of each per call, so the
    // same index fits all three.
    auto fnItem = [&](const char* szCode) {
        tItems.emplace_back();
        UNIT_STRUCT* hItem = &tItems.back();
        std::memset(hItem, 0, sizeof(*hItem));
        // Packs the letters from the low byte up and puts a space in the top byte: "lbw" becomes
        // 0x2077626C. The code must have at least three characters.
        const uint32_t dwCode = static_cast<uint32_t>(static_cast<uint8_t>(szCode[0])) |
                                static_cast<uint32_t>(static_cast<uint8_t>(szCode[1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(szCode[2])) << 16 | 0x20000000u;
        hItem->eType = UNIT_ITEM;
        hItem->nClass = pfnIndexByCode(dwCode);
        // The unit is already in the deque, so the first id is 101. Subtracting 101 from an id
        // gives the index into vCodes, which the prints below rely on.
        hItem->dwUnitId = 100 + static_cast<uint32_t>(tItems.size());
        // The unit value is written with the item, so making it equal to the unique id lets the
        // read-back loop find the unit that a saved record came from.
        hItem->dwUnitValue = hItem->dwUnitId;
        hItem->hMemPool = hPool;
        tPositions.emplace_back();
        std::memset(&tPositions.back(), 0, sizeof(UNITPOS_STRUCT));
        hItem->hPath = &tPositions.back();
        pfnStatsAttach(hItem, 0);
        pfnInit(hPool, hItem);
        pfnSetLevelId(hItem, 5);
        pfnSetPage(hItem, 0);
        vCodes.push_back(szCode);
        return hItem;
    };

    // This row number selects the grid's layout. Placing items and looking them up by cell have to
    // use the same row, so it is fetched once and passed on.
    const int32_t nRecord = pfnGetRecordIndex(&tPlayer, 0);
    INVENTORY_GRID_STRUCT tGrid;
    pfnGetGrid(nRecord, &tGrid);
    std::vector<UNIT_STRUCT*> vPlaced;
    for (const char* szCode : {"lbw", "qui", "ssd", "buc", "cap", "amu", "rin", "hp1", "mp1", "gcv", "ibk", "hax",
                               "lbt", "hp2", "rin", "skp", "dgr", "isc", "tsc", "key"}) {
        UNIT_STRUCT* hItem = fnItem(szCode);
        // Being placed in the grid and being in the item list are two separate steps. An item that
        // finds no room is not listed, but it stays in tItems and is released with the others.
        if (!pfnFindAndPlace(ptInventory, hItem, nRecord, 0, 0)) {
            std::printf("no room in page 0 for \"%s\"\n", szCode);
            continue;
        }
        pfnListAdd(ptInventory, hItem, INVNODE_KIND_CARRIED);
        vPlaced.push_back(hItem);
    }
    UNIT_STRUCT* hSword = fnItem("lsd");
    UNIT_STRUCT* hShield = fnItem("lrg");
    UNIT_STRUCT* hBelt = fnItem("mbl");
    // Every worn item goes through the same steps: its own record gets the body location, the
    // inventory's slot gets the item, the list gets it as worn, and then the inventory is told of
    // the addition.
    for (auto [hItem, nBodyLoc] : {std::pair{hSword, 4}, std::pair{hShield, 5}, std::pair{hBelt, 8}}) {
        hItem->eMode = 1;
        pfnSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        pfnSetBodyLoc(ptInventory, hItem, nBodyLoc);
        pfnListAdd(ptInventory, hItem, INVNODE_KIND_WORN);
        pfnPrimaryOnAdd(ptInventory, hItem);
    }
    for (const char* szCode : {"hp1", "hp2", "hp3", "mp1", "mp2", "hp4"}) {
        // The belt was put on in the loop above, before the first potion is offered. Potions are
        // listed only when the belt takes them, but all of them remain in tItems for the cleanup.
        UNIT_STRUCT* hPotion = fnItem(szCode);
        pfnStatsSetBase(hPotion, 70, 1);
        pfnSetPage(hPotion, 2);
        if (pfnPlaceInBelt(ptInventory, hPotion)) {
            pfnListAdd(ptInventory, hPotion, INVNODE_KIND_CARRIED);
        }
    }

    std::printf("inventory page 0 (%u x %u, layout row %d); a letter per item, \".\" free:\n", tGrid.bGridRows,
                tGrid.bGridCols, nRecord);
    auto fnLetter = [&](UNIT_STRUCT* hItem) {
        // Unit id 101 is A, 126 is Z and 127 would be A again. The twenty items offered to page 0
        // have the ids 101 to 120, so their letters A to T do not repeat.
        return static_cast<char>('A' + static_cast<int>(hItem->dwUnitId - 101) % 26);
    };
    // As used here, bGridCols is the number of cells down and bGridRows the number across, so the
    // line loop runs over the former. Swapping them would garble a grid that is not square.
    for (int32_t y = 0; y < tGrid.bGridCols; ++y) {
        std::printf("  ");
        for (int32_t x = 0; x < tGrid.bGridRows; ++x) {
            int32_t nLeft = 0, nTop = 0;
            UNIT_STRUCT* hItem = pfnFindItemAtCell(ptInventory, x, y, &nLeft, &nTop, nRecord, 0);
            std::printf("%c", hItem ? fnLetter(hItem) : '.');
        }
        std::printf("\n");
    }
    for (UNIT_STRUCT* hItem : vPlaced) {
        const UNITPOS_STRUCT* ptPos = static_cast<const UNITPOS_STRUCT*>(hItem->hPath);
        std::printf("  %c \"%s\" at (%d, %d)\n", fnLetter(hItem), vCodes[hItem->dwUnitId - 101].c_str(), ptPos->nX,
                    ptPos->nY);
    }
    for (int32_t nBodyLoc = 0; nBodyLoc < NUM_BODYLOCS; ++nBodyLoc) {
        UNIT_STRUCT* hItem = pfnGetBodyLoc(ptInventory, nBodyLoc);
        if (hItem) {
            std::printf("body location %d: \"%s\"\n", nBodyLoc, vCodes[hItem->dwUnitId - 101].c_str());
        }
    }
    std::printf("melee range %d, weapon-class index %d\n", pfnMeleeRange(&tPlayer), pfnWeaponClassIndex(&tPlayer));
    BELT_INIT_STATS_STRUCT tBeltRow;
    // The layout comes from the belt item itself. Its number of boxes varies, so the loop below is
    // limited by that number and also by NUM_BELT_SLOTS.
    pfnGetBelt(pfnGetBeltRow(hBelt), &tBeltRow);
    std::printf("belt (%u boxes):", tBeltRow.bNumBoxes);
    for (int32_t nSlot = 0; nSlot < tBeltRow.bNumBoxes && nSlot < NUM_BELT_SLOTS; ++nSlot) {
        UNIT_STRUCT* hItem = pfnGetBeltItem(ptInventory, nSlot);
        std::printf(" %s", hItem ? vCodes[hItem->dwUnitId - 101].c_str() : "---");
    }
    std::printf("\n");

    std::vector<uint8_t> vBuffer(4096);
    const uint32_t nBytes = pfnWriteList(ptInventory, vBuffer.data(), static_cast<int32_t>(vBuffer.size()), 0);
    const uint32_t nCount = vBuffer[2] | (vBuffer[3] << 8);
    std::printf("item list: %u bytes, %u items\n", nBytes, nCount);
    // Saved items have a fixed size and follow each other right behind the list header. The test
    // asks for room for a whole record, so a cut-off remainder at the end is not read.
    for (uint32_t nPos = ITEMSAVE_LIST_HEADER_SIZE; nPos + ITEMSAVE_SAVED_SIZE <= nBytes;
         nPos += ITEMSAVE_SAVED_SIZE) {
        ITEMSAVE_STRUCT tRead;
        pfnReadItem(&tRead, vBuffer.data() + nPos + ITEMSAVE_MAGIC_SIZE);
        UNIT_STRUCT* hItem = nullptr;
        for (UNIT_STRUCT& tItem : tItems) {
            // Unit values were made unique when the items were created, so at most one unit
            // matches. The position in the list is not used, since the list need not follow the
            // order of creation.
            if (tItem.dwUnitValue == tRead.dwUnitValue) {
                hItem = &tItem;
            }
        }
        if (!hItem) {
            std::printf("  read back an item that was not written (unit value %u)\n", tRead.dwUnitValue);
            continue;
        }
        // Builds a fresh record from the unit to compare with, so this has to run while the
        // inventory and the items still exist.
        std::printf("  \"%s\": %s\n", vCodes[hItem->dwUnitId - 101].c_str(),
                    sDifferences(pfnBuildSave(hItem), tRead).c_str());
    }

    // The inventory goes first, since it refers to the items; after that each item's record and
    // stats are given back.
    pfnFree(ptInventory);
    for (UNIT_STRUCT& tItem : tItems) {
        pfnRelease(hPool, &tItem);
        pfnStatsDetach(&tItem);
    }
}

/* The five classes: names, maximum levels and the experience that ends
 * levels 1 to 4 (where levels 2 to 5 begin). */
void sCharacterClasses() {
    auto pfnGetCharStats = sBind<CHAR_STATS_STRUCT* (*)(int32_t)>(10559);
    auto pfnGetExperience = sBind<uint32_t (*)(int32_t, int32_t)>(10595);
    auto pfnGetMaxLevel = sBind<int32_t (*)(int32_t)>(10596);
    // Walks the classes by number and calls the getters anew for each, so the classes only have to
    // have rows in the loaded tables; no unit is made.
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

/* A player of class 0 starting its walk and run modes. It stands in no room
 * and has no path to move along (the town walk below gives one both); it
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
    // These stats are set before the first mode change, so both modes start with them in place.
    for (int32_t eStat : {67, 68, 69}) {
        pfnStatsSetBase(&tPlayer, eStat, 100);
    }
    const int32_t anModes[] = {2, 3};
    for (int32_t nMode : anModes) {
        pfnSetMode(&tPlayer, nMode);
        char szName[64];
        uint32_t dwWClass = 0;
        // The name goes into a 64-byte buffer and the weapon class into dwWClass; the line below
        // prints just the name. No inventory is passed, as this player has none.
        pfnGetCofName(&tPlayer, szName, &dwWClass, 0, 1, nullptr, -1);
        const CHAR_STATS_STRUCT* ptRow = sBind<CHAR_STATS_STRUCT* (*)(int32_t)>(10559)(0);
        std::printf("player mode %d: component %s, %d frames, frame rate 0x%X, row velocity %d; ticks (frame.fraction/event):", nMode, szName,
                    tPlayer.nFrameCount >> 8, static_cast<unsigned>(tPlayer.nFrameRate),
                    nMode == 3 ? ptRow->bRunVelocity : ptRow->bWalkVelocity);
        // Positions are 8.8 fixed point and the fraction prints in hex: 0x0180 shows as 1.80,
        // which is one and a half frames. The number after the slash is the event of that tick.
        for (int nTick = 0; nTick < 6; ++nTick) {
            pfnAdvance(&tPlayer);
            std::printf(" %d.%02X/%u", tPlayer.nFrame >> 8, static_cast<unsigned>(tPlayer.nFrame & 0xFF),
                        tPlayer.bFrameEvent);
        }
        std::printf("\n");
    }
    pfnStatsDetach(&tPlayer);
}

/* ---- Skills: a player's default skills and a class skill, with their
 * levels, mana costs, ranges and use-check codes, and a passive skill
 * raised and removed. ---- */

void sSkills(HMEMPOOL hPool) {
    auto pfnStatsAttach = sBind<decltype(&StatsAttachToUnit)>(10504);
    auto pfnStatsDetach = sBind<decltype(&StatsDetachFromUnit)>(10505);
    auto pfnSetBaseStat = sBind<decltype(&StatsSetBaseStat)>(10495);
    auto pfnGetStat = sBind<decltype(&StatsGetStat)>(10497);
    auto pfnAllocInfo = sBind<decltype(&SkillsAllocInfo)>(10845);
    auto pfnGiveDefaults = sBind<decltype(&SkillsGiveDefaultSkills)>(10846);
    auto pfnNext = sBind<decltype(&SkillsGetNextSkill)>(10847);
    auto pfnFirst = sBind<decltype(&SkillsGetFirstSkill)>(10848);
    auto pfnSetBaseLevel = sBind<decltype(&SkillsSetBaseLevel)>(10852);
    auto pfnFreeInfo = sBind<decltype(&SkillsFreeInfo)>(10855);
    auto pfnSkillId = sBind<decltype(&SkillsGetSkillId)>(10858);
    auto pfnCanUse = sBind<decltype(&SkillsCanUse)>(10859);
    auto pfnGetLevel = sBind<decltype(&SkillsGetLevel)>(10863);
    auto pfnManaCost = sBind<decltype(&SkillsCalcManaCost)>(10896);
    auto pfnRange = sBind<decltype(&SkillsGetEffectiveRange)>(10908);
    auto pfnGetBonus = sBind<decltype(&SkillsGetBonusLevel)>(10921);
    auto pfnSetBonus = sBind<decltype(&SkillsSetBonusLevel)>(10922);

    UNIT_STRUCT tPlayer;
    std::memset(&tPlayer, 0, sizeof(tPlayer));
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.dwUnitId = 7;
    tPlayer.hMemPool = hPool;
    pfnStatsAttach(&tPlayer, 0);
    // Mana is counted in 1/256 points, so 20 << 8 = 5120 stands for 20 points. The costs printed
    // below use the same unit.
    pfnSetBaseStat(&tPlayer, STATS_MANA, 20 << 8);
    // The skill info has to hang on the unit before skills are given or levels set, since those
    // calls receive only the unit.
    tPlayer.ptInfo = pfnAllocInfo(hPool);
    pfnGiveDefaults(&tPlayer);
    pfnSetBaseLevel(&tPlayer, 6, 2, 0); /* a class skill of class 0 */
    // Skill 6 now has a base level of 2 and a bonus of 1, which lets the loop below show the base,
    // bonus and effective columns with different sources.
    pfnSetBonus(&tPlayer, 6, 1);
    for (SKILL_STRUCT* hSkill = pfnFirst(tPlayer.ptInfo); hSkill; hSkill = pfnNext(hSkill)) {
        const int32_t nSkillId = pfnSkillId(hSkill);
        // The last argument selects the level: 1 asks for the effective one, 0 for the base alone.
        // The mana cost is worked out for the effective level.
        const int32_t nLevel = pfnGetLevel(&tPlayer, hSkill, 1);
        std::printf("skill %3d: base %d, bonus %d, effective %d, mana cost %d/256, range %d, use check %d\n",
                    nSkillId, pfnGetLevel(&tPlayer, hSkill, 0), pfnGetBonus(&tPlayer, nSkillId), nLevel,
                    pfnManaCost(nSkillId, nLevel), pfnRange(&tPlayer, hSkill), pfnCanUse(&tPlayer, hSkill));
    }
    /* Skill 23's passive keeps stat 119 at Param1 + Param2 x (level - 1). */
    pfnSetBaseLevel(&tPlayer, 23, 3, 0);
    // At level 3 the formula comes to Param1 + 2 x Param2.
    std::printf("passive skill 23 at level 3: stat 119 = %d\n", pfnGetStat(&tPlayer, 119));
    // Level 0 together with a last argument of 1 takes the skill away; reading the stat again
    // shows what is left without the passive.
    pfnSetBaseLevel(&tPlayer, 23, 0, 1);
    std::printf("passive skill 23 removed: stat 119 = %d\n", pfnGetStat(&tPlayer, 119));
    pfnFreeInfo(&tPlayer);
    pfnStatsDetach(&tPlayer);
}


/* ---- The town walk: a server act of index 0, a player at its start, every
 * room of the town built, its collision map, and the player walking across
 * it on its default searched path. ---- */

struct WORLD_MAP {
    ACT_STRUCT* ptAct;
    // The origin and size are in game cells. The far edges, nGameX + nSizeX and nGameY + nSizeY,
    // are the first cells outside.
    int32_t nGameX, nGameY, nSizeX, nSizeY;
};

/* Builds every room of a level and returns the level's extent in game
 * cells. */
WORLD_MAP sBuildLevel(ACT_STRUCT* ptAct, int32_t eLevelId) {
    auto pfnGetActDrlg = sBind<decltype(&DungeonGetActDrlg)>(10087);
    auto pfnGetLevel = sBind<decltype(&DrlgGetLevel)>(10005);
    auto pfnGenerateLevel = sBind<decltype(&DrlgGenerateLevel)>(10006);
    auto pfnInitRoomAt = sBind<decltype(&DungeonInitRoomAt)>(10064);
    DRLG_LEVEL_STRUCT* ptLevel = pfnGetLevel(pfnGetActDrlg(ptAct), eLevelId);
    // The level is generated first, because the loop below walks the room list that belongs to the
    // generated level.
    pfnGenerateLevel(ptLevel);
    int32_t nRooms = 0;
    for (DRLG_ROOM_STRUCT* ptRoom = ptLevel->ptRoomFirst; ptRoom; ptRoom = ptRoom->ptNext) {
        // Rooms are built by tile coordinate through the act. Only those for which a room comes
        // back are counted, so the printed number can be lower than the length of the list.
        if (pfnInitRoomAt(ptAct, ptRoom->tCoords.nTileX, ptRoom->tCoords.nTileY)) {
            ++nRooms;
        }
    }
    const DRLG_COORD_STRUCT& r = ptLevel->tCoords;
    std::printf("level %d: %d rooms built over %d x %d tiles at (%d, %d)\n", eLevelId, nRooms, r.nSizeTileX,
                r.nSizeTileY, r.nTileX, r.nTileY);
    // A tile is 5 game cells on each side: a level at tile 100 that is 56 tiles wide starts at
    // cell 500 and is 280 cells wide.
    return {ptAct, r.nTileX * 5, r.nTileY * 5, r.nSizeTileX * 5, r.nSizeTileY * 5};
}

/* The collision word of a game cell, or -1 where no room is. */
int32_t sCell(const WORLD_MAP& tMap, int32_t nX, int32_t nY) {
    // Bound once and kept, because this runs for each cell of a printed map and for each cell
    // tried in a search.
    static auto pfnFindRoom = sBind<decltype(&DungeonFindActRoomGame)>(10040);
    static auto pfnGetMask = sBind<decltype(&CollisionGetMask)>(10117);
    ROOM_STRUCT* hRoom = pfnFindRoom(tMap.ptAct, nX, nY);
    // 0xFFFF asks for all 16 collision bits. Real words are therefore 0 to 65535, and -1 cannot be
    // mistaken for one.
    return hRoom ? pfnGetMask(hRoom, nX, nY, 0xFFFF) : -1;
}

/* One character per game cell: ' ' outside every room, '#' blocks walking,
 * 'D' a door, 'o' another unit's or object's footprint, '.' free; cells
 * in vMarks show '*'. */
void sPrintMap(const WORLD_MAP& tMap, int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1,
               const std::vector<std::pair<int32_t, int32_t>>& vMarks = {}) {
    std::printf("collision map of game cells (%d, %d) to (%d, %d): ' ' no room, '#' blocks walking, 'D' door, "
                "'o' object or unit, '.' free%s\n",
                nX0, nY0, nX1 - 1, nY1 - 1, vMarks.empty() ? "" : ", '*' walked");
    // Squares that were walked more than once collapse into one entry, and the lookup per cell
    // stays fast on large maps.
    const std::set<std::pair<int32_t, int32_t>> setMarks(vMarks.begin(), vMarks.end());
    std::string sLine;
    for (int32_t y = nY0; y < nY1; ++y) {
        sLine.clear();
        for (int32_t x = nX0; x < nX1; ++x) {
            const int32_t nMask = sCell(tMap, x, y);
            char c = '.';
            // The first test that matches wins, so a cell that blocks walking and also carries an
            // object shows as '#'. The test for -1 must come first, because as a bit pattern -1
            // has every collision bit set.
            if (nMask < 0) {
                c = ' ';
            } else if (nMask & COLLIDE_WALK) {
                c = '#';
            } else if (nMask & COLLIDE_DOOR) {
                c = 'D';
            } else if (nMask & (COLLIDE_OBJECT | COLLIDE_UNIT | COLLIDE_MONSTER | COLLIDE_PLAYER)) {
                c = 'o';
            }
            // Comes after the collision tests so that a mark replaces whatever the cell would have
            // shown.
            if (setMarks.count({x, y})) {
                c = '*';
            }
            sLine.push_back(c);
        }
        std::printf("  %s\n", sLine.c_str());
    }
}

/* The free cell nearest to (nX, nY) within the map, searched ring by
 * ring; false when none is within 20 cells. */
bool sNearestFree(const WORLD_MAP& tMap, int32_t nX, int32_t nY, int32_t* pnX, int32_t* pnY) {
    // Ring 0 is the asked cell itself, and ring d is the border of a square with sides of 2d + 1.
    // Within a ring, cells are tried row by row from the smallest y, so ties go to the upper left.
    for (int32_t d = 0; d <= 20; ++d) {
        for (int32_t dy = -d; dy <= d; ++dy) {
            for (int32_t dx = -d; dx <= d; ++dx) {
                // Keeps only the border of the square, since the inside was tried with smaller d.
                // At d = 2 this leaves 16 of the 25 cells.
                if (std::abs(dx) != d && std::abs(dy) != d) {
                    continue;
                }
                const int32_t x = nX + dx, y = nY + dy;
                if (x < tMap.nGameX || y < tMap.nGameY || x >= tMap.nGameX + tMap.nSizeX ||
                    y >= tMap.nGameY + tMap.nSizeY) {
                    continue;
                }
                const int32_t nMask = sCell(tMap, x, y);
                // Free means that a room covers the cell and none of the bits that stop a player
                // is set.
                if (nMask >= 0 && (nMask & COLLIDE_MASK_PLAYER) == 0) {
                    *pnX = x;
                    *pnY = y;
                    return true;
                }
            }
        }
    }
    // On failure the two results are left untouched, so callers give them a value beforehand.
    return false;
}

/* Steps a unit tick by tick until its path ends (at most 400 ticks),
 * printing each square it enters and adding it to vWalked. */
void sStepAndPrint(UNIT_STRUCT* hUnit, int32_t nPoints, std::vector<std::pair<int32_t, int32_t>>& vWalked) {
    static auto pfnStepUnit = sBind<decltype(&PathStepUnit)>(10223);
    static auto pfnGetPosX = sBind<decltype(&UnitGetPosX)>(10321);
    static auto pfnGetPosY = sBind<decltype(&UnitGetPosY)>(10324);
    // Notes a square only when it differs from the last one noted, so several ticks spent within
    // one square print once. The starting square is already in vWalked and is not printed again.
    auto fnNote = [&] {
        const std::pair<int32_t, int32_t> tNow{pfnGetPosX(hUnit), pfnGetPosY(hUnit)};
        if (vWalked.empty() || tNow != vWalked.back()) {
            vWalked.push_back(tNow);
            std::printf(" (%d, %d)", tNow.first, tNow.second);
        }
    };
    int32_t nTicks = 0;
    // With no path points the loop is skipped, and the closing line reports 0 ticks and the
    // unchanged position.
    int32_t bGoing = nPoints > 0;
    // The limit keeps a unit whose path does not end from holding up the program.
    while (bGoing && nTicks < 400) {
        bGoing = pfnStepUnit(hUnit, 0);
        ++nTicks;
        fnNote(); /* the tick that ends the walk may still move the unit */
    }
    std::printf("; %d ticks, now at (%d, %d)\n", nTicks, pfnGetPosX(hUnit), pfnGetPosY(hUnit));
}

void sTownWalk(uint32_t dwSeed) {
    auto pfnAllocAct = sBind<decltype(&DungeonAllocAct)>(10037);
    auto pfnFreeAct = sBind<decltype(&DungeonFreeAct)>(10038);
    auto pfnGetStartLevel = sBind<decltype(&DungeonGetActStartLevel)>(10084);
    auto pfnSpawnActStart = sBind<decltype(&DungeonSpawnActStart)>(10044);
    auto pfnPathAlloc = sBind<decltype(&PathAlloc)>(10150);
    auto pfnPathFree = sBind<decltype(&PathFree)>(10154);
    auto pfnFindPath = sBind<decltype(&PathFindPath)>(10141);
    auto pfnSetTargetCoord = sBind<decltype(&PathSetTargetCoord)>(10168);
    auto pfnGetType = sBind<decltype(&PathGetType)>(10184);
    auto pfnSetVelocity = sBind<decltype(&PathSetVelocity)>(10144);
    auto pfnGetVelocity = sBind<decltype(&PathGetVelocity)>(10145);
    auto pfnGetPosX = sBind<decltype(&UnitGetPosX)>(10321);
    auto pfnGetPosY = sBind<decltype(&UnitGetPosY)>(10324);
    auto pfnRemoveFromRoom = sBind<decltype(&UnitRemoveFromRoom)>(10381);
    auto pfnFindRoom = sBind<decltype(&DungeonFindActRoomGame)>(10040);
    auto pfnSetTarget = sBind<decltype(&PathSetTarget)>(10177);
    auto pfnSetStopDistance = sBind<decltype(&PathSetStopDistance)>(10202);
    auto pfnSetType = sBind<decltype(&PathSetType)>(10182);
    auto pfnSetDist = sBind<decltype(&PathSetDist)>(10187);
    auto pfnRestorePrevType = sBind<decltype(&PathRestorePrevType)>(10183);
    auto pfnRemoveFootprint = sBind<decltype(&PathRemoveUnitFootprintForced)>(10225);
    auto pfnGetStats = sBind<decltype(&DataTablesGetMonsterInitStats)>(10560);

    // The act and the units use separate pools, so the two counts at the end tell whether leftover
    // blocks belong to the town or to the walkers and their paths.
    HMEMPOOL hActPool = TovikPoolCreate("example town");
    HMEMPOOL hUnitPool = TovikPoolCreate("example walkers");
    const int32_t eTown = pfnGetStartLevel(0);
    ACT_STRUCT* ptAct = pfnAllocAct(0, dwSeed, nullptr, 0, hActPool, eTown, nullptr, nullptr);
    std::printf("town walk: server act 0 from seed %u\n", dwSeed);
    const WORLD_MAP tMap = sBuildLevel(ptAct, eTown);

    int32_t nX = 0, nY = 0;
    // Returns the room and fills in the start cell. Both are needed right after, because the
    // player's path is allocated at that cell in that room.
    ROOM_STRUCT* hRoom = pfnSpawnActStart(ptAct, eTown, 0, &nX, &nY, 1);
    // This map is printed before the player's path exists, so it shows the town without the
    // player.
    sPrintMap(tMap, tMap.nGameX, tMap.nGameY, tMap.nGameX + tMap.nSizeX, tMap.nGameY + tMap.nSizeY);

    UNIT_STRUCT tPlayer;
    std::memset(&tPlayer, 0, sizeof(tPlayer));
    tPlayer.eType = UNIT_PLAYER;
    tPlayer.nClass = 0;
    tPlayer.dwUnitId = 11;
    tPlayer.eMode = 1;
    tPlayer.hMemPool = hUnitPool;
    PATH_STRUCT* ptPath = pfnPathAlloc(hUnitPool, hRoom, nX, nY, &tPlayer, 0);
    // The starting velocity is kept because every leg of the walk needs it again.
    const int32_t nVelocity = pfnGetVelocity(ptPath);
    std::printf("player spawned at the act start (%d, %d), path type %d, velocity %d\n", nX, nY, pfnGetType(ptPath),
                nVelocity);

    /* Across the town: toward the cell mirrored through its centre, in legs
     * of at most 60 cells on each axis. */
    int32_t nDestX = 0, nDestY = 0;
    // Mirrors the start through the middle of the map: with origin 500, size 280 and start 550,
    // the target is 1000 + 280 - 550 = 730, which is 50 cells from the far edge just as the start
    // is 50 from the near one.
    sNearestFree(tMap, 2 * tMap.nGameX + tMap.nSizeX - nX, 2 * tMap.nGameY + tMap.nSizeY - nY, &nDestX, &nDestY);
    std::vector<std::pair<int32_t, int32_t>> vWalked{{nX, nY}};
    for (int32_t nLeg = 0; nLeg < 12; ++nLeg) {
        const int32_t nFromX = pfnGetPosX(&tPlayer), nFromY = pfnGetPosY(&tPlayer);
        if (nFromX == nDestX && nFromY == nDestY) {
            break;
        }
        int32_t nTargetX = 0, nTargetY = 0;
        // Limits the leg before a free cell is looked for: with 150 cells to go, the leg aims 60
        // cells ahead. The search may then shift the target by up to 20 cells on each axis, so a
        // leg can come out a little longer.
        if (!sNearestFree(tMap, nFromX + std::clamp(nDestX - nFromX, -60, 60),
                          nFromY + std::clamp(nDestY - nFromY, -60, 60), &nTargetX, &nTargetY)) {
            break;
        }
        /* A finished walk leaves the path at velocity 0: the host gives the
         * walking velocity back, as its walk mode would. */
        pfnSetVelocity(ptPath, nVelocity);
        pfnSetTargetCoord(ptPath, static_cast<uint16_t>(nTargetX), static_cast<uint16_t>(nTargetY));
        // The path is searched after velocity and target are set; the number of points it returns
        // decides whether sStepAndPrint takes any steps.
        const int32_t nPoints = pfnFindPath(ptPath, &tPlayer);
        std::printf("leg %d from (%d, %d) to (%d, %d): %d points; squares passed:", nLeg + 1, nFromX, nFromY,
                    nTargetX, nTargetY, nPoints);
        sStepAndPrint(&tPlayer, nPoints, vWalked);
        // A leg that ends where it began would be followed by the same leg again, so the walk
        // stops here.
        if (pfnGetPosX(&tPlayer) == nFromX && pfnGetPosY(&tPlayer) == nFromY) {
            break;
        }
    }
    /* Monsters walk toward the player on their default type 2. A monster
     * whose class may not enter a town (neither IsNPC nor InTown, and no
     * state that lets it in) finds no path into the town's level at all; a
     * town dweller's class may walk there: it walks toward the player and is
     * then knocked back. */
    int32_t nWildClass = -1, nTownClass = -1;
    // Takes the first class of each kind in table order. Both start at -1 so that the first match
    // is kept and later ones are passed over.
    for (int32_t nClass = 0; nClass < NUM_MONSTERCLASS; ++nClass) {
        const MONSTER_INIT_STATS_STRUCT* ptStats = pfnGetStats(nClass);
        const bool bTown = ptStats->IsNPC || ptStats->InTown;
        if (bTown && nTownClass < 0) {
            nTownClass = nClass;
        }
        if (!bTown && nWildClass < 0) {
            nWildClass = nClass;
        }
    }
    int32_t nOtherX = 0, nOtherY = 0;
    const int32_t nHereX = pfnGetPosX(&tPlayer), nHereY = pfnGetPosY(&tPlayer);
    // Goes 30 cells toward the half of the map where the player is not: on a map 280 cells wide, a
    // player 100 cells from the left edge gets the monsters on its right.
    sNearestFree(tMap, nHereX + (nHereX - tMap.nGameX < tMap.nSizeX / 2 ? 30 : -30), nHereY, &nOtherX, &nOtherY);
    /* A standing monster of a class with its path at the other place. */
    auto fnMonster = [&](UNIT_STRUCT* ptUnit, int32_t nClass, uint32_t dwUnitId) {
        // Prepares a unit that the caller owns and returns its new path. The place is captured by
        // reference from the variables above, so both monsters are set down on the same cell, one
        // after the other.
        std::memset(ptUnit, 0, sizeof(*ptUnit));
        ptUnit->eType = UNIT_MONSTER;
        ptUnit->nClass = nClass;
        ptUnit->dwUnitId = dwUnitId;
        ptUnit->eMode = 1;
        ptUnit->hMemPool = hUnitPool;
        return pfnPathAlloc(hUnitPool, pfnFindRoom(ptAct, nOtherX, nOtherY), nOtherX, nOtherY, ptUnit, 0);
    };
    UNIT_STRUCT tWild;
    PATH_STRUCT* ptWild = fnMonster(&tWild, nWildClass, 12);
    // The target is the player unit rather than a cell, unlike the player's own legs above.
    pfnSetTarget(ptWild, &tPlayer);
    int32_t nPoints = pfnFindPath(ptWild, &tWild);
    std::printf("a monster of class %d (may not enter a town) at (%d, %d) toward the player with type %d: %d points\n",
                nWildClass, nOtherX, nOtherY, pfnGetType(ptWild), nPoints);
    // The first monster has to be gone completely before the second is set down on the same cell:
    // its footprint, its entry in the room, and then its path.
    pfnRemoveFootprint(&tWild);
    pfnRemoveFromRoom(&tWild);
    pfnPathFree(hUnitPool, ptWild);
    // The path's memory was just given back, so the unit must not keep pointing at it.
    tWild.hPath = nullptr;

    UNIT_STRUCT tOther;
    PATH_STRUCT* ptOther = fnMonster(&tOther, nTownClass, 13);
    pfnSetTarget(ptOther, &tPlayer);
    pfnSetStopDistance(ptOther, 3);
    // Starts with the monster's own cell, so the squares it walks are recorded after it and that
    // cell is marked on the final map.
    std::vector<std::pair<int32_t, int32_t>> vOther{{nOtherX, nOtherY}};
    nPoints = pfnFindPath(ptOther, &tOther);
    std::printf("a town monster of class %d at (%d, %d) walks toward the player with type %d, stopping 3 squares "
                "short: %d points; squares passed:",
                nTownClass, nOtherX, nOtherY, pfnGetType(ptOther), nPoints);
    sStepAndPrint(&tOther, nPoints, vOther);
    // Type, distance and velocity are all set before the new search, which works from them. The
    // target is still the player from the approach, and that is what the monster is pushed away
    // from.
    pfnSetType(ptOther, PATH_TYPE_KNOCKBACK_SERVER);
    pfnSetDist(ptOther, 6);
    pfnSetVelocity(ptOther, 4096);
    nPoints = pfnFindPath(ptOther, &tOther);
    std::printf("knocked back away from the player (type %d, distance 6): %d points; squares passed:",
                pfnGetType(ptOther), nPoints);
    sStepAndPrint(&tOther, nPoints, vOther);
    // Called after the push has been stepped through, so that the line below can show the type and
    // velocity the path is left with.
    pfnRestorePrevType(ptOther);
    std::printf("back to type %d at velocity %d\n", pfnGetType(ptOther), pfnGetVelocity(ptOther));
    // The monster's squares join the player's, so one map shows both walks.
    for (const auto& tSquare : vOther) {
        vWalked.push_back(tSquare);
    }
    // The box starts at the player's first cell and grows over all walked squares, so it is valid
    // even if nothing moved.
    int32_t nMinX = nX, nMinY = nY, nMaxX = nX, nMaxY = nY;
    for (const auto& [x, y] : vWalked) {
        nMinX = std::min(nMinX, x);
        nMinY = std::min(nMinY, y);
        nMaxX = std::max(nMaxX, x);
        nMaxY = std::max(nMaxY, y);
    }
    std::printf("the walks on the town's map:\n");
    // Leaves a margin of 2 cells on every side. The upper limits are exclusive, which is why 3 is
    // added there and 2 is subtracted at the lower ones.
    sPrintMap(tMap, nMinX - 2, nMinY - 2, nMaxX + 3, nMaxY + 3, vWalked);

    // Units leave their rooms and give back their paths while the act still exists, because the
    // rooms belong to it. The act is freed after the last unit is out.
    pfnRemoveFromRoom(&tOther);
    pfnPathFree(hUnitPool, ptOther);
    tOther.hPath = nullptr;
    pfnRemoveFromRoom(&tPlayer);
    pfnPathFree(hUnitPool, ptPath);
    tPlayer.hPath = nullptr;
    pfnFreeAct(ptAct);
    std::printf("town freed; blocks left: %u in its pool, %u in the walkers' pool\n", TovikPoolGetLiveBlocks(hActPool),
                TovikPoolGetLiveBlocks(hUnitPool));
    TovikPoolDestroy(hUnitPool);
    TovikPoolDestroy(hActPool);
}


/* Given a level id: a server act of that level's act, the level's rooms
 * all built and its collision map printed; then the act is freed. */
void sLevelMap(int32_t eLevelId, uint32_t dwSeed) {
    auto pfnAllocAct = sBind<decltype(&DungeonAllocAct)>(10037);
    auto pfnFreeAct = sBind<decltype(&DungeonFreeAct)>(10038);
    auto pfnGetActFromLevelId = sBind<decltype(&DrlgGetActFromLevelId)>(10001);
    // The act is worked out from the level id, since a level can only be fetched from an act that
    // contains it.
    const int32_t nAct = pfnGetActFromLevelId(eLevelId);
    HMEMPOOL hPool = TovikPoolCreate("example level");
    ACT_STRUCT* ptAct = pfnAllocAct(static_cast<uint8_t>(nAct), dwSeed, nullptr, 0, hPool, eLevelId, nullptr, nullptr);
    std::printf("level %d of act %d from seed %u:\n", eLevelId, nAct, dwSeed);
    const WORLD_MAP tMap = sBuildLevel(ptAct, eLevelId);
    sPrintMap(tMap, tMap.nGameX, tMap.nGameY, tMap.nGameX + tMap.nSizeX, tMap.nGameY + tMap.nSizeY);
    // tMap still holds the act's pointer after this call, so the map has to be printed before it.
    pfnFreeAct(ptAct);
    std::printf("level freed; blocks left in its pool: %u\n", TovikPoolGetLiveBlocks(hPool));
    TovikPoolDestroy(hPool);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the folder set at build time is used.
    const char* szDataFolder = argc > 1 ? argv[1] : QUORL_DEFAULT_DATA_DIR;
    /* "preload" as the second argument loads every level-type tile file,
     * preset map file and substitution file with the tables, as a server
     * would; otherwise they wait until a level asks for them. */
    const int bPreload = argc > 2 && std::strcmp(argv[2], "preload") == 0;
    /* A level id as the third argument (after "preload" or "-"): that level's
     * rooms are built and its collision map printed at the end. */
    const int32_t eMapLevel = argc > 3 ? std::atoi(argv[3]) : 0;

    // These are bound before anything is mounted or loaded, so a library that lacks one of them
    // ends the program with nothing to clean up.
    auto pfnLoadAll = sBind<void (*)(HARCHIVE, int, int)>(10554);
    auto pfnFreeAll = sBind<void (*)(void)>(10553);
    auto pfnGetLevelStats = sBind<LEVEL_STATS_STRUCT* (*)(int)>(10598);
    auto pfnGetLevelDef = sBind<LEVEL_DEF_STRUCT* (*)(int)>(10010);
    auto pfnInitSeed = sBind<void (*)(SEED_STRUCT*, uint32_t)>(10814);
    auto pfnNumber = sBind<uint32_t (*)(SEED_STRUCT*, int32_t)>(10819);

    HZARVELARCHIVE hData = nullptr;
    // On failure nothing has been loaded yet, so the program can return at once.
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

    // One switch sets both preload arguments. No archive handle is passed; the data folder was
    // mounted above.
    pfnLoadAll(nullptr, bPreload, bPreload);
    std::printf("data tables loaded; whole-file buffers still held: %u\n", TovikGetLiveFileBlocks());

    // Level 1 is described by two tables: one row gives its name and act, the other its size and
    // level type.
    const LEVEL_STATS_STRUCT* ptTown = pfnGetLevelStats(1);
    const LEVEL_DEF_STRUCT* ptTownDef = pfnGetLevelDef(1);
    std::printf("level 1: \"");
    for (const char16_t* pwc = ptTown->wszLevelName; *pwc; ++pwc) {
        std::printf("%c", *pwc < 0x80 ? static_cast<char>(*pwc) : '?');
    }
    std::printf("\", act %u, %d x %d tiles, level type %d\n", ptTown->bAct, ptTownDef->nSizeX,
                ptTownDef->nSizeY, ptTownDef->nLevelType);
    sActLayouts(5);

    sObjectsAndMissiles();
    sCharacterClasses();
    {
        HMEMPOOL hUnitPool = TovikPoolCreate("example units");
        sPlayerModes(hUnitPool);
        std::printf("player released; blocks left in its pool: %u\n", TovikPoolGetLiveBlocks(hUnitPool));
        TovikPoolDestroy(hUnitPool);
    }
    sMonsters();

    // Uses a seed of its own, so the five numbers do not depend on what the demonstrations before
    // it have drawn.
    SEED_STRUCT tSeed;
    pfnInitSeed(&tSeed, 5);
    std::printf("seed 5, five draws below 100:");
    for (int i = 0; i < 5; ++i) {
        std::printf(" %u", pfnNumber(&tSeed, 100));
    }
    std::printf("\n");

    // Three demonstrations share this pool, and the count is printed after the second and after
    // the third. A block left by the first two would show in both numbers, one left by the
    // inventory only in the last.
    HMEMPOOL hItemPool = TovikPoolCreate("example items");
    sItemRoundTrip(hItemPool);
    sItemsWithProperties(hItemPool);
    std::printf("items released; blocks left in their pool: %u\n", TovikPoolGetLiveBlocks(hItemPool));
    sInventoryShow(hItemPool);
    std::printf("inventory freed; blocks left in its pool: %u\n", TovikPoolGetLiveBlocks(hItemPool));
    TovikPoolDestroy(hItemPool);

    HMEMPOOL hSkillPool = TovikPoolCreate("example skills");
    sSkills(hSkillPool);
    std::printf("skills freed; blocks left in their pool: %u\n", TovikPoolGetLiveBlocks(hSkillPool));
    TovikPoolDestroy(hSkillPool);

    HMEMPOOL hPlayerPool = TovikPoolCreate("example player records");
    sQuestsAndWaypoints(hPlayerPool);
    sTextList(hPlayerPool);
    sGuild(hPlayerPool);
    std::printf("player records, texts and guilds freed; blocks left in their pool: %u\n",
                TovikPoolGetLiveBlocks(hPlayerPool));
    TovikPoolDestroy(hPlayerPool);

    sTownWalk(5);
    // Text that is not a number converts to 0, so it is treated like a missing level id and no map
    // is printed.
    if (eMapLevel > 0) {
        sLevelMap(eMapLevel, 5);
    }

    // The tables go last among the library's data, since the demonstrations read rows through
    // pointers into them. The null pool in the line below stands for the blocks that the tables
    // used.
    pfnFreeAll();
    std::printf("data tables freed; blocks left: %u table, %u file\n", TovikPoolGetLiveBlocks(nullptr),
                TovikGetLiveFileBlocks());
    // The texts were loaded after the folder was mounted, so they are released before the folder
    // is closed.
    QuorlLangUnload();
    ZarvelArchiveClose(hData);
    return 0;
}
