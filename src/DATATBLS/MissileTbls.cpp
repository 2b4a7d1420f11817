/*
 * Turns the missile text table into an array of fixed-layout records and hands out rows by class
 * number. The load passes the file buffer and a compile-time column list to the shared table
 * compiler, then keeps the returned rows and their count together in one static. Both row getters
 * go through a single checked lookup that relies on this count, so a class can be asked for only
 * between the load and the free. The free puts the static back to its empty state. Static
 * assertions tie the column list to the record, so a layout change they cover stops the build.
 */
#include "DATATBLS/MissileTbls.h"

#include <cstddef>

#include "DATATBLS/DataTblsCompile.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\MissileTbls";

using R = MISSILE_STATS_STRUCT;

// The offset comes from R, so these macros fit only members of the missile record. The column type
// must agree with the member's width: one byte here, four for the DWORD form.
#define MISSILE_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, R, member)
#define MISSILE_DWORD(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_DWORD, 0, R, member)

constexpr auto sgtMissileFields = ExcelFieldList(
    MISSILE_BYTE("Vel", bVel), MISSILE_BYTE("MaxVel", bMaxVel), MISSILE_DWORD("Accel", nAccel),
    MISSILE_DWORD("Range", nRange), MISSILE_DWORD("LevRange", nLevRange), MISSILE_BYTE("Light", bLight),
    MISSILE_BYTE("Flicker", bFlicker), MISSILE_BYTE("Red", bRed), MISSILE_BYTE("Green", bGreen),
    MISSILE_BYTE("Blue", bBlue), MISSILE_BYTE("InitSteps", bInitSteps), MISSILE_BYTE("Activate", bActivate),
    MISSILE_BYTE("LoopAnim", bLoopAnim), EXCEL_FIELD_STRING("CelFile", R, szCelFile),
    MISSILE_BYTE("AnimLen", bAnimLen), MISSILE_DWORD("RandStart", nRandStart), MISSILE_BYTE("SubLoop", bSubLoop),
    MISSILE_BYTE("SubStart", bSubStart), MISSILE_BYTE("SubStop", bSubStop),
    MISSILE_BYTE("CollideType", bCollideType), MISSILE_BYTE("Collision", bCollision),
    MISSILE_BYTE("CollideKill", bCollideKill), MISSILE_BYTE("CollideFriend", bCollideFriend),
    MISSILE_BYTE("LastCollide", bLastCollide), MISSILE_BYTE("CanDestroy", bCanDestroy),
    MISSILE_BYTE("ClientSend", bClientSend), MISSILE_BYTE("NextHit", bNextHit),
    MISSILE_BYTE("NextDelay", bNextDelay), MISSILE_BYTE("Size", bSize), MISSILE_BYTE("ToHit", bToHit),
    MISSILE_BYTE("AlwaysExplode", bAlwaysExplode), MISSILE_BYTE("Explosion", bExplosion),
    MISSILE_BYTE("NeverDup", bNeverDup), MISSILE_BYTE("ReturnFire", bReturnFire), MISSILE_BYTE("GetHit", bGetHit),
    MISSILE_BYTE("KnockBack", bKnockBack), MISSILE_BYTE("Trans", bTrans), MISSILE_BYTE("Qty", bQty),
    MISSILE_BYTE("Pierce", bPierce), MISSILE_DWORD("Param1", nParam1), MISSILE_DWORD("Param2", nParam2),
    MISSILE_BYTE("Open", bOpen), MISSILE_BYTE("Beta", bBeta), MISSILE_DWORD("SpecialSetup", nSpecialSetup),
    MISSILE_DWORD("Skill", nSkill), MISSILE_BYTE("HitShift", bHitShift), MISSILE_DWORD("SrcDamage", nSrcDamage),
    MISSILE_DWORD("MinDamage", nMinDamage), MISSILE_DWORD("MaxDamage", nMaxDamage),
    MISSILE_DWORD("LevDamage", nLevDamage), MISSILE_BYTE("EType", bEType), MISSILE_DWORD("EMin", nEMin),
    MISSILE_DWORD("EMax", nEMax), MISSILE_DWORD("ELevel", nELevel), MISSILE_DWORD("ELen", nELen),
    MISSILE_DWORD("ELevelLen", nELevelLen), MISSILE_DWORD("HitClass", nHitClass),
    MISSILE_BYTE("NumDirections", bNumDirections), MISSILE_BYTE("LocalBlood", bLocalBlood));
// ExcelFieldList adds a closing entry after the columns, hence 59 + 1. Adding or dropping a column
// means changing this number too.
static_assert(sgtMissileFields.size() == 59 + 1, "59 columns and the end");
static_assert(ExcelFindUnsoundField(sgtMissileFields.data(), sizeof(MISSILE_STATS_STRUCT)) == -1);

/* The record keeps its columns in file-format order at their natural
 * alignment: a byte run is padded only before the next dword. */
static_assert(offsetof(R, nAccel) == 4 && offsetof(R, bLight) == 16 && offsetof(R, szCelFile) == 24);
// The 65 bytes of szCelFile fill 24 to 88, so bAnimLen follows at 89 without a gap; padding at 90
// and 91 then brings nRandStart to 92.
static_assert(offsetof(R, bAnimLen) == 89 && offsetof(R, nRandStart) == 92 && offsetof(R, bSubLoop) == 96);
static_assert(offsetof(R, bSize) == 108 && offsetof(R, bExplosion) == 111 && offsetof(R, bPierce) == 118);
static_assert(offsetof(R, nParam1) == 120 && offsetof(R, bOpen) == 128 && offsetof(R, nSpecialSetup) == 132);
static_assert(offsetof(R, bHitShift) == 140 && offsetof(R, nSrcDamage) == 144 && offsetof(R, bEType) == 160);
static_assert(offsetof(R, nELevelLen) == 180 && offsetof(R, nHitClass) == 184 && offsetof(R, bLocalBlood) == 189);
// bLocalBlood is the last member, at 189; two bytes of tail padding round the record up to a
// multiple of 4.
static_assert(sizeof(MISSILE_STATS_STRUCT) == 192);

/* The rows and their count. The count is not the file format's: it is kept
 * so that a short file or a negative class never reads outside the rows. */
struct MISSILE_DATA_TABLE_STRUCT {
    MISSILE_STATS_STRUCT* ptMissiles;
    int32_t nMissileCount;
};

// Static storage starts zeroed, so before the load the count is 0 and sGetRow rejects every class.
MISSILE_DATA_TABLE_STRUCT sgtMissileDataTable;

MISSILE_STATS_STRUCT* sGetRow(int32_t eMissile) {
    // The lower of the two upper limits decides: with 300 rows loaded class 300 fails, and with
    // 400 rows class 386 fails. The text is the same whichever part of the test failed.
    TOVIK_ASSERT_TEXT(eMissile >= 0 && eMissile < NUM_MISSILE_CLASSES && eMissile < sgtMissileDataTable.nMissileCount,
                      "eMissile < NUM_MISSILE_CLASSES");
    return &sgtMissileDataTable.ptMissiles[eMissile];
}

}  // namespace

extern "C" {

void DataTablesLoadMissiles(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(sgtMissileFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(MISSILE_STATS_STRUCT)));
    sgtMissileDataTable.ptMissiles = static_cast<MISSILE_STATS_STRUCT*>(pTable);
    sgtMissileDataTable.nMissileCount = static_cast<int32_t>(nRows);
}

void DataTablesFreeMissiles(void) {
    DataTablesFreeTable(sgtMissileDataTable.ptMissiles);
    // Clearing the count along with the pointer makes a later lookup stop at the assertion instead
    // of reaching freed rows.
    sgtMissileDataTable = MISSILE_DATA_TABLE_STRUCT{};
}

MISSILE_STATS_STRUCT* DataTablesGetMissileStats(int32_t eMissile) { return sGetRow(eMissile); }

uint8_t DataTablesGetMissileVel(int32_t eMissile) { return sGetRow(eMissile)->bVel; }

}  // extern "C"

// The list is a compile-time constant, so it can be read before the load and after the free, and
// the caller must not free it.
const EXCEL_FIELD_STRUCT* DataTablesGetMissileFields() { return sgtMissileFields.data(); }
