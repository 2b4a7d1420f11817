/*
 * Compiles the monster text table into one record per class and answers lookups by class number
 * for the rest of the library. The column list ties each heading to a type and a byte offset in
 * the record, and the load passes it to the table compiler. The load then fills what has no
 * column: localized names, the runs of equal BaseId and the walk speeds. The records and the runs
 * sit in two file-wide pointers that the load sets and the free clears, so the readers by class
 * work only between the two. Most readers go through DataTablesGetMonsterInitStats, which checks
 * the range.
 */
#include "DATATBLS/MonsterTbls.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/MonsterTblsInternal.h"
#include "DATATBLS/TokTbls.h"
#include "Excel/Excel.h"
#include "Platform/QuorlLang.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\MonsterTbls";

using M = MONSTER_INIT_STATS_STRUCT;

#define MON_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, M, member)
#define MON_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, M, member)
#define MON_CODE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_CODE, 0, M, member)
// The index is added to the member's offset as bytes, not as elements. Dword arrays must therefore
// pass 0, 4 and 8, while byte arrays pass 0, 1 and 2.
#define MON_AT(szName, nType, member, nIndex) \
    EXCEL_FIELD_STRUCT { szName, nType, 0, static_cast<uint32_t>(offsetof(M, member) + (nIndex)) }
/* A column written for the three difficulties: plain, (N) and (H). */
#define MON_DIFF_DWORDS(szName, member)                                                    \
    MON_AT(szName, EXCEL_TYPE_DWORD, member, 0), MON_AT(szName "(N)", EXCEL_TYPE_DWORD, member, 4), \
        MON_AT(szName "(H)", EXCEL_TYPE_DWORD, member, 8)
#define MON_DIFF_BYTES(szName, member)                                                   \
    MON_AT(szName, EXCEL_TYPE_BYTE, member, 0), MON_AT(szName "(N)", EXCEL_TYPE_BYTE, member, 1), \
        MON_AT(szName "(H)", EXCEL_TYPE_BYTE, member, 2)
// One use yields ten columns: the Move byte, then three dwords each for MinD, MaxD and ToHit. The
// prefix forms both the heading and the member name, so the two must stay spelled alike.
#define MON_ATTACK(prefix)                                                                                \
    MON_BYTE(#prefix "Move", prefix##Move), MON_DIFF_DWORDS(#prefix "MinD", prefix##MinD),             \
        MON_DIFF_DWORDS(#prefix "MaxD", prefix##MaxD), MON_DIFF_DWORDS(#prefix "ToHit", prefix##ToHit)
#define MON_COMPONENT(szName, nIndex) MON_AT(szName, EXCEL_TYPE_BYTE, Components, nIndex)
#define MON_MODE(szName, nIndex) MON_AT(szName, EXCEL_TYPE_BYTE, Modes, nIndex)
// Flattens the two-dimensional array into one byte offset: TreasureClass2(H) is difficulty 2,
// index 1, so 2 * 4 + 1 = byte 9 of TreasureClass.
#define MON_TREASURE(szName, nDifficulty, nIndex) \
    MON_AT(szName, EXCEL_TYPE_BYTE, TreasureClass, (nDifficulty) * MONSTER_TREASURE_CLASSES + (nIndex))

// The numbered groups take a first number and a count, so "Skill", 1, 5 gives Skill1 to Skill5. S1
// to S8 start at byte 8 of Components, right behind the eight named pieces. wszClass,
// wszDescriptor and nWalkSpeed have no column here, because the load computes them.
constexpr auto sgtMonsterFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Class", M, Class), EXCEL_FIELD_STRING("Descriptor", M, Descriptor),
    MON_DWORD("BaseId", BaseId), MON_BYTE("Spawned", Spawned), EXCEL_FIELD_STRING("Code", M, Code),
    MON_DIFF_DWORDS("MinHP", MinHP), MON_DIFF_DWORDS("MaxHP", MaxHP), MON_BYTE("NoMap", NoMap),
    MON_DWORD("SizeX", SizeX), MON_DWORD("SizeY", SizeY), MON_BYTE("Height", Height),
    MON_BYTE("OverlayHeight", OverlayHeight), MON_DWORD("Velocity", Velocity), MON_DWORD("Run", Run),
    MON_DIFF_DWORDS("AC", AC), MON_DIFF_DWORDS("Exp", Exp), MON_DIFF_BYTES("Level", Level),
    MON_BYTE("MeleeRng", MeleeRng), MON_BYTE("Rarity", Rarity), MON_BYTE("MinGrp", MinGrp),
    MON_BYTE("MaxGrp", MaxGrp), MON_COMPONENT("HD", 0), MON_COMPONENT("TR", 1), MON_COMPONENT("LG", 2),
    MON_COMPONENT("RA", 3), MON_COMPONENT("LA", 4), MON_COMPONENT("RH", 5), MON_COMPONENT("LH", 6),
    MON_COMPONENT("SH", 7), ExcelNumberedFields<"S", 1, 8>(EXCEL_TYPE_BYTE, 0, offsetof(M, Components) + 8, 1),
    MON_BYTE("TotalPieces", TotalPieces), MON_CODE("BaseW", BaseW),
    ExcelNumberedFields<"AIParam", 1, 5>(EXCEL_TYPE_BYTE, 0, offsetof(M, AIParam), 1), MON_MODE("ModeDH", 0),
    MON_MODE("ModeN", 1), MON_MODE("ModeW", 2), MON_MODE("ModeGH", 3), MON_MODE("ModeA1", 4),
    MON_MODE("ModeA2", 5), MON_MODE("ModeB", 6), MON_MODE("ModeC", 7), MON_MODE("ModeS1", 8),
    MON_MODE("ModeS2", 9), MON_MODE("ModeS3", 10), MON_MODE("ModeS4", 11), MON_MODE("ModeDD", 12),
    MON_MODE("ModeKB", 13), MON_MODE("ModeSQ", 14), MON_MODE("ModeRN", 15), MON_BYTE("ElMode", ElMode),
    MON_BYTE("ElType", ElType), MON_BYTE("ElPct", ElPct), MON_BYTE("ElMinD", ElMinD), MON_BYTE("ElMaxD", ElMaxD),
    MON_BYTE("ElDur", ElDur), MON_DWORD("MissA1", MissA1), MON_DWORD("MissA2", MissA2),
    MON_DWORD("MissS1", MissS1), MON_DWORD("MissS2", MissS2), MON_DWORD("MissS3", MissS3),
    MON_DWORD("MissS4", MissS4), MON_DWORD("MissC", MissC), MON_DWORD("MissSQ", MissSQ), MON_ATTACK(A1),
    MON_ATTACK(A2), MON_ATTACK(S1), MON_BYTE("S2Move", S2Move), MON_BYTE("S3Move", S3Move),
    MON_BYTE("S4Move", S4Move), MON_BYTE("ToBlock", ToBlock), MON_BYTE("CMove", CMove), MON_BYTE("Align", Align),
    MON_BYTE("IsMelee", IsMelee), MON_BYTE("IsSel", IsSel), MON_BYTE("IsSel2", IsSel2),
    MON_BYTE("NeverSel", NeverSel), MON_BYTE("CorpseSel", CorpseSel), MON_BYTE("IsAtt", IsAtt),
    MON_BYTE("PetIgnore", PetIgnore), MON_BYTE("IsNPC", IsNPC), MON_BYTE("IsCritter", IsCritter),
    MON_BYTE("InTown", InTown), MON_BYTE("Bleed", Bleed), MON_BYTE("Shadow", Shadow), MON_BYTE("Light", Light),
    MON_BYTE("NoUniqueShift", NoUniqueShift), MON_BYTE("CompositeDeath", CompositeDeath),
    ExcelNumberedFields<"Skill", 1, MONSTER_SKILLS>(EXCEL_TYPE_DWORD, 0, offsetof(M, Skill), 4),
    ExcelNumberedFields<"Skill", 1, MONSTER_SKILLS, "Seq">(EXCEL_TYPE_BYTE, 0, offsetof(M, SkillSeq), 1),
    ExcelNumberedFields<"Skill", 1, MONSTER_SKILLS, "Lvl">(EXCEL_TYPE_BYTE, 0, offsetof(M, SkillLvl), 1),
    MON_BYTE("LightR", LightR), MON_BYTE("LightG", LightG), MON_BYTE("LightB", LightB),
    MON_DIFF_BYTES("DamageResist", DamageResist), MON_DIFF_BYTES("MagicResist", MagicResist),
    MON_DIFF_BYTES("FireResist", FireResist), MON_DIFF_BYTES("LightResist", LightResist),
    MON_DIFF_BYTES("ColdResist", ColdResist), MON_DIFF_BYTES("PoisonResist", PoisonResist),
    MON_DWORD("DamageRegen", DamageRegen), MON_BYTE("eLUndead", eLUndead), MON_BYTE("eHUndead", eHUndead),
    MON_BYTE("eDemon", eDemon), MON_BYTE("eMagicUsing", eMagicUsing), MON_BYTE("eLarge", eLarge),
    MON_BYTE("eSmall", eSmall), MON_BYTE("eFlying", eFlying), MON_BYTE("eOpenDoors", eOpenDoors),
    MON_BYTE("eBoss", eBoss), MON_BYTE("eSpawnCol", eSpawnCol), MON_BYTE("PixHeight", PixHeight),
    MON_BYTE("Interact", Interact), MON_BYTE("SpawnComponents", SpawnComponents), MON_BYTE("Soft", Soft),
    MON_CODE("Heart", Heart), MON_CODE("BodyPart", BodyPart), MON_TREASURE("TreasureClass1", 0, 0),
    MON_TREASURE("TreasureClass2", 0, 1), MON_TREASURE("TreasureClass3", 0, 2),
    MON_TREASURE("TreasureClass4", 0, 3), MON_TREASURE("TreasureClass1(N)", 1, 0),
    MON_TREASURE("TreasureClass2(N)", 1, 1), MON_TREASURE("TreasureClass3(N)", 1, 2),
    MON_TREASURE("TreasureClass4(N)", 1, 3), MON_TREASURE("TreasureClass1(H)", 2, 0),
    MON_TREASURE("TreasureClass2(H)", 2, 1), MON_TREASURE("TreasureClass3(H)", 2, 2),
    MON_TREASURE("TreasureClass4(H)", 2, 3), MON_BYTE("SpawnPctBonus", SpawnPctBonus),
    MON_BYTE("Killable", Killable), MON_BYTE("Switch", Switch), MON_BYTE("Restore", Restore),
    MON_BYTE("NeverCount", NeverCount), MON_BYTE("HitClass", HitClass), MON_BYTE("SplEndDeath", SplEndDeath),
    MON_BYTE("SplGetModeChart", SplGetModeChart), MON_BYTE("SplEndGeneric", SplEndGeneric),
    MON_BYTE("SplClientEnd", SplClientEnd), MON_BYTE("DeadCollision", DeadCollision),
    MON_BYTE("UnflatDead", UnflatDead), MON_BYTE("BloodLocal", BloodLocal), MON_BYTE("DeathDamage", DeathDamage),
    MON_BYTE("NoGfxHitTest", NoGfxHitTest), MON_DWORD("HitTestTop", HitTestTop),
    MON_DWORD("HitTestLeft", HitTestLeft), MON_BYTE("HitTestWidth", HitTestWidth),
    MON_BYTE("HitTestHeight", HitTestHeight));
// The extra element is the entry that ends the list. Adding or removing a column means changing
// 219 too, or the build stops.
static_assert(sgtMonsterFields.size() == 219 + 1, "219 columns and the end");
// Checks the list against the record's size at compile time, so a bad entry stops the build
// instead of showing up during a load.
static_assert(ExcelFindUnsoundField(sgtMonsterFields.data(), sizeof(MONSTER_INIT_STATS_STRUCT)) == -1);

/* The classes whose crawl answer is 1. */
bool sIsCrawler(int32_t nClass) { return (nClass >= 274 && nClass <= 277) || (nClass >= 379 && nClass <= 390); }

// The same number as the place of ModeW among the Modes columns.
constexpr int32_t MONSTER_MODE_WALK = 2;

// Owned here and indexed directly by class number. Null means not loaded, which the readers'
// assertions rely on.
MONSTER_INIT_STATS_STRUCT* sgptMonsterInitStats = nullptr;
// Runs parallel to the records: entry n describes the class in row n.
MONSTER_CRAWL_STRUCT* sgptMonsterCrawl = nullptr;

/* The whole wide field is cleared before the copy, which keeps at most 59
 * characters so that the name always ends in a terminator. */
void sLocalize(char16_t* pwszDest, const char* szKey) {
    // The destination is a bare pointer, so sizeof on it would give the pointer's size. The byte
    // count comes from the constants instead: 60 characters of 2 bytes, 120 bytes.
    std::memset(pwszDest, 0, MONSTER_NAME_CHARS * sizeof(char16_t));
    Unicode::strncpy(pwszDest, QuorlLangGetStringByKey(szKey), MONSTER_NAME_CHARS);
}

/* Each row of a run gets the run's length and its own position. */
void sCloseRun(uint32_t nEnd, uint32_t nCount) {
    // nEnd is the row after the run. With nEnd 5 and nCount 3, rows 2, 3 and 4 receive {3, 0}, {3,
    // 1} and {3, 2}. A count of 0 writes nothing.
    for (uint32_t n = 0; n < nCount; ++n) {
        sgptMonsterCrawl[nEnd - nCount + n] = MONSTER_CRAWL_STRUCT{static_cast<int32_t>(nCount), static_cast<int32_t>(n)};
    }
}

// Walks the rows once and closes a run whenever BaseId changes. BaseIds 7, 7, 9 give {2, 0}, {2,
// 1} and {1, 0}. Only neighbours are compared, so a BaseId that returns further down starts a
// separate run.
void sBuildCrawl(uint32_t nRows) {
    TOVIK_ASSERT_TEXT(sgptMonsterInitStats, "ptCrawl != NULL");
    // Starting from row 0's own BaseId keeps the first pass from closing an empty run. With no
    // rows there is no row 0 to read.
    int32_t nBaseId = nRows ? sgptMonsterInitStats[0].BaseId : 0;
    uint32_t nCount = 0;
    for (uint32_t i = 0; i < nRows; ++i) {
        if (sgptMonsterInitStats[i].BaseId != nBaseId) {
            sCloseRun(i, nCount);
            nBaseId = sgptMonsterInitStats[i].BaseId;
            // Reset before the increment below, so that the row which opened the new run counts as
            // its first member.
            nCount = 0;
        }
        ++nCount;
    }
    // The last run has no following row to close it, so it is closed here.
    sCloseRun(nRows, nCount);
}

/* Classes that share a graphics token walk at the speed of the first class
 * of their group, scaled by their velocity. The scaling wraps in unsigned
 * 32 bits before it divides, as the speed always has. */
void sDeriveWalkSpeeds() {
    uint32_t dwPreviousToken = 0;
    uint32_t dwHeadSpeed = 0;
    uint32_t dwHeadVelocity = 0;
    // Covers the fixed class count rather than the rows loaded, so the load must have checked the
    // row count first.
    for (int32_t i = 0; i < NUM_MONSTERCLASS; ++i) {
        const TOKEN_STATS_STRUCT* ptToken = DataTablesGetMonsterToken(i, TOKEN_KIND_TYPE);
        TOVIK_ASSERT_TEXT(ptToken, "ptToken");
        MONSTER_INIT_STATS_STRUCT* ptStats = &sgptMonsterInitStats[i];
        // A changed token starts a new group and makes this class its head. Groups are consecutive
        // classes only: a token seen again after a different one gets a new head and a fresh
        // animation lookup.
        if (ptToken->dwToken != dwPreviousToken) {
            dwPreviousToken = ptToken->dwToken;
            const ANIMDATA_RECORD* ptRecord = DataTablesGetUnitAnimInfo(nullptr, i, MONSTER_MODE_WALK, UNIT_MONSTER, nullptr);
            dwHeadSpeed = ptRecord->dwSpeed;
            dwHeadVelocity = static_cast<uint32_t>(ptStats->Velocity);
            ptStats->nWalkSpeed = static_cast<int32_t>(dwHeadSpeed);
        } else if (dwHeadVelocity == 0) {
            ptStats->nWalkSpeed = static_cast<int32_t>(dwHeadSpeed);
        } else {
            // Multiplying first keeps the fraction that an early division would lose. With head
            // speed 256, head velocity 4 and own velocity 6, the result is 6 * 256 / 4 = 384,
            // whereas 6 / 4 first would give 1 and leave 256.
            ptStats->nWalkSpeed = static_cast<int32_t>(static_cast<uint32_t>(ptStats->Velocity) * dwHeadSpeed / dwHeadVelocity);
        }
    }
}

}  // namespace

extern "C" {

// The steps depend on each other: the runs need the compiled BaseIds, and the walk speeds need
// both the published table and the full row count.
void DataTablesLoadMonsterInitStats(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    auto* ptStats = static_cast<MONSTER_INIT_STATS_STRUCT*>(DataTablesCompileTable(
        sgtMonsterFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
        static_cast<int32_t>(sizeof(MONSTER_INIT_STATS_STRUCT))));
    for (uint32_t i = 0; i < nRows; ++i) {
        sLocalize(ptStats[i].wszClass, ptStats[i].Class);
        sLocalize(ptStats[i].wszDescriptor, ptStats[i].Descriptor);
        // The sum is computed as an int and cut back to a byte, so 3 becomes 4, while 255 becomes
        // 256 and then 0.
        ptStats[i].Rarity = static_cast<uint8_t>(ptStats[i].Rarity + 1);
    }
    /* published before the walk speeds: the animation lookup reads BaseW and
     * CompositeDeath of this table */
    sgptMonsterInitStats = ptStats;
    // Room for at least one entry is requested, so an empty table never asks for zero bytes. The
    // entries need no clearing, because the runs cover the rows without gaps and sBuildCrawl
    // writes each one.
    sgptMonsterCrawl = static_cast<MONSTER_CRAWL_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(MONSTER_CRAWL_STRUCT) * (nRows ? nRows : 1), sgszSourceFile, __LINE__, 0));
    sBuildCrawl(nRows);
    TOVIK_ASSERT_TEXT(sgptMonsterInitStats, "sgptMonsterInitStats");
    // Has to hold before the next call, which indexes the records up to class 410 whatever nRows
    // was.
    TOVIK_ASSERT_TEXT(nRows == NUM_MONSTERCLASS, "nSize == NUM_MONSTERCLASS");
    sDeriveWalkSpeeds();
}

// The two blocks go back by different routes: the records through the table compiler's free, the
// runs to the pool they were taken from. Clearing each pointer makes a repeated call skip it and
// makes later lookups assert. The name tables are freed even if monstats was not loaded.
void DataTablesFreeMonsterInitStats(void) {
    if (sgptMonsterInitStats) {
        DataTablesFreeTable(sgptMonsterInitStats);
        sgptMonsterInitStats = nullptr;
    }
    if (sgptMonsterCrawl) {
        TovikPoolFree(nullptr, sgptMonsterCrawl, sgszSourceFile, __LINE__, 0);
        sgptMonsterCrawl = nullptr;
    }
    DataTablesFreeMonsterNameTables();
}

// Returns a pointer into the shared table, not a copy, so it dies with
// DataTablesFreeMonsterInitStats and writes through it are seen by every reader.
MONSTER_INIT_STATS_STRUCT* DataTablesGetMonsterInitStats(int32_t nClass) {
    TOVIK_ASSERT_TEXT(sgptMonsterInitStats, "sgptMonsterInitStats");
    // The unsigned cast covers both ends with one test: -1 becomes 4294967295 and is rejected like
    // 411.
    if (static_cast<uint32_t>(nClass) >= NUM_MONSTERCLASS) {
        return nullptr;
    }
    return &sgptMonsterInitStats[nClass];
}

// The new value is visible at once through DataTablesMonsterGetVelocity and through record
// pointers already handed out. The old one is not kept, so a caller that wants to restore it must
// save it first.
void DataTablesSetMonsterVelocity(int32_t nClass, int32_t nVelocity) {
    TOVIK_ASSERT_TEXT(sgptMonsterInitStats, "sgptMonsterInitStats");
    if (static_cast<uint32_t>(nClass) < NUM_MONSTERCLASS) {
        sgptMonsterInitStats[nClass].Velocity = nVelocity;
    }
}

// Both output pointers are written on either path without a check, so callers must pass valid
// ones.
int32_t DataTablesGetMonsterCrawl(int32_t nClass, int32_t* pnRunLength, int32_t* pnPosition) {
    TOVIK_ASSERT_TEXT(sgptMonsterCrawl, "sgptMonsterCrawl");
    if (static_cast<uint32_t>(nClass) >= NUM_MONSTERCLASS) {
        *pnRunLength = 0;
        *pnPosition = 0;
        return 0;
    }
    *pnRunLength = sgptMonsterCrawl[nClass].nRunLength;
    *pnPosition = sgptMonsterCrawl[nClass].nPosition;
    // The answer depends on the class number alone. It does not follow from the run length or
    // position written above.
    return sIsCrawler(nClass) ? 1 : 0;
}

// The assertion tests the pointer before the type, so a null unit is caught without being read.
int32_t DataTablesMonsterIsSel2(UNIT_STRUCT* hMonster) {
    TOVIK_ASSERT_TEXT(hMonster && hMonster->eType == UNIT_MONSTER, "UnitGetType (hMonster) == UNIT_MONSTER");
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(hMonster->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    // The column may hold any byte, so each non-zero value is reduced to 1.
    return ptStats->IsSel2 ? 1 : 0;
}

// Takes the same path as DataTablesMonsterIsSel2: check the unit, find its class record, reduce
// the byte to 1 or 0.
int32_t DataTablesMonsterIsNeverSel(UNIT_STRUCT* hMonster) {
    TOVIK_ASSERT_TEXT(hMonster && hMonster->eType == UNIT_MONSTER, "UnitGetType (hMonster) == UNIT_MONSTER");
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(hMonster->nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->NeverSel ? 1 : 0;
}

}  // extern "C"

/* The composites' reads of this table, by class. */
uint32_t DataTablesMonsterGetBaseW(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    // The lookup gives null for a class out of range. This assertion turns that into a fatal
    // error, so callers of these readers have no null case to handle.
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->BaseW;
}

// Returns the byte as stored, 0 to 255, not reduced to 1 or 0.
int32_t DataTablesMonsterGetCompositeDeath(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->CompositeDeath;
}

// Meaningful only once the load has finished, since nWalkSpeed is filled by its last step.
int32_t DataTablesMonsterGetWalkSpeed(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->nWalkSpeed;
}

int32_t DataTablesMonsterGetVelocity(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->Velocity;
}

// Hands back the raw byte, unlike the two selection tests above, so callers should test for
// non-zero rather than compare with 1.
int32_t DataTablesMonsterIsNPC(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->IsNPC;
}

/* The skills' reads of this table, by class. */
int32_t DataTablesMonsterGetSkill(int32_t nClass, int32_t nIndex) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    // The index counts from 0 while the columns count from 1: index 0 reads Skill1 and index 4
    // reads Skill5. The cast also rejects negative indexes.
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nIndex) < MONSTER_SKILLS, "nI < NUM_SKILLS_PER_MONSTER");
    return ptStats->Skill[nIndex];
}

// Uses the same index as DataTablesMonsterGetSkill, so index 2 pairs Skill3Seq with Skill3. The
// stored byte is widened and never comes out negative.
int32_t DataTablesMonsterGetSkillSeq(int32_t nClass, int32_t nIndex) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(nIndex) < MONSTER_SKILLS, "nI < NUM_SKILLS_PER_MONSTER");
    return ptStats->SkillSeq[nIndex];
}

int32_t DataTablesMonsterGetCorpseSel(int32_t nClass) {
    const MONSTER_INIT_STATS_STRUCT* ptStats = DataTablesGetMonsterInitStats(nClass);
    TOVIK_ASSERT_TEXT(ptStats, "ptStats");
    return ptStats->CorpseSel;
}

// The list is a compile-time constant, usable before any load. Its last entry marks the end, so no
// count is returned.
const EXCEL_FIELD_STRUCT* DataTablesGetMonsterInitStatsFields() { return sgtMonsterFields.data(); }
