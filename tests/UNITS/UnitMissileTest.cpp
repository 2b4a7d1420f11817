/* The missile record: its allocation and release, the last collided unit by
 * the row's LastCollide, the target, the host values and bytes, and every
 * guard. */
#include <gtest/gtest.h>

#include <climits>

#include "DATATBLS/MissileTbls.h"
#include "Exports/Exports.h"
#include "UNITS/Missile.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

constexpr const char* kMissileSource = "UNITS\\Missile";

// Holds a missile and a second unit in one pool, with the data tables loaded once for the whole
// suite because Missile looks up its class there.
class MissileRecord : public testing::Test {
protected:
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    void TearDown() override {
        // MissileDataRelease is fatal for other unit types, so the type is tested first. A missile
        // whose test has already released its record may pass through again, since a release
        // without a record does nothing.
        for (UNIT_STRUCT* hUnit : {&m_tMissile, &m_tOther}) {
            if (hUnit->eType == UNIT_MISSILE) {
                MissileDataRelease(hUnit);
            }
        }
        EXPECT_EQ(m_tPool.LiveBlocks(), 0u) << "zero live blocks after the records are freed";
    }
    /* A missile of the first class whose LastCollide is (or is not) set. */
    UNIT_STRUCT* Missile(bool bLastCollide) {
        // Wipes the unit, including its pointer to a record, because MissileDataInit refuses a
        // unit that already has one. A test that calls this twice must release the first record
        // before, or its block is lost and TearDown counts it.
        m_tMissile = UNIT_STRUCT{};
        m_tMissile.eType = UNIT_MISSILE;
        m_tMissile.hMemPool = m_tPool.Get();
        m_tMissile.nClass = -1;
        // Searches the loaded table for a matching row and so depends on no fixed class number. If
        // no row matches, nClass stays -1 and the check below reports it.
        for (int32_t n = 0; n < NUM_MISSILE_CLASSES; ++n) {
            if ((DataTablesGetMissileStats(n)->bLastCollide != 0) == bLastCollide) {
                m_tMissile.nClass = n;
                break;
            }
        }
        EXPECT_GE(m_tMissile.nClass, 0) << "the data set has both kinds";
        MissileDataInit(&m_tMissile);
        return &m_tMissile;
    }

    // Declared before the units, and empty again at the end of TearDown, when both records have
    // been released.
    quorltest::ScopedPool m_tPool{"missiles"};
    UNIT_STRUCT m_tMissile{};
    UNIT_STRUCT m_tOther{};
};

using MissileRecordDeathTest = MissileRecord;

TEST_F(MissileRecord, AFreshRecordRemembersNoUnit) {
    UNIT_STRUCT* hMissile = Missile(true);
    const MISSILEDATA_STRUCT* ptRecord = hMissile->uTypeData.hMissileData;
    ASSERT_NE(ptRecord, nullptr);
    EXPECT_EQ(ptRecord->dwLastCollidedId, MISSILE_UNIT_ID_NONE);
    // A record that marked "no unit" with zeros would match this unit. MISSILE_UNIT_ID_NONE keeps
    // the two apart.
    UNIT_STRUCT tPlayerZero{}; /* type 0, id 0 */
    EXPECT_EQ(MissileIsLastCollided(hMissile, &tPlayerZero), 0);
    // Starts at 9 so that the zeros expected below can only come from MissileGetTarget writing
    // both outputs.
    uint32_t eType = 9, dwId = 9;
    MissileGetTarget(hMissile, &eType, &dwId);
    EXPECT_EQ(eType, 0u);
    EXPECT_EQ(dwId, 0u) << "the target starts as (0, 0)";
    EXPECT_EQ(MissileGetValue8(hMissile), 0);
    EXPECT_EQ(MissileGetByteValue(hMissile, 3), 0u);
    EXPECT_EQ(MissileGetClass(hMissile), hMissile->nClass);
}

TEST_F(MissileRecord, TheLastCollidedUnitByTheRowsLastCollide) {
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;
    tMonster.dwUnitId = 42;
    // The same type with another id, so a match on the type alone would fail the test.
    UNIT_STRUCT tOtherMonster = tMonster;
    tOtherMonster.dwUnitId = 43;
    UNIT_STRUCT* hMissile = Missile(true);
    MissileSetLastCollided(hMissile, &tMonster);
    EXPECT_EQ(MissileIsLastCollided(hMissile, &tMonster), 1);
    EXPECT_EQ(MissileIsLastCollided(hMissile, &tOtherMonster), 0);
    // Needed before Missile is called again, as that call overwrites the pointer to this record.
    MissileDataRelease(hMissile);
    // The second half uses a row without LastCollide: the setter accepts the unit but stores
    // nothing, so the same monster is not recognised afterwards.
    hMissile = Missile(false);
    MissileSetLastCollided(hMissile, &tMonster);
    EXPECT_EQ(hMissile->uTypeData.hMissileData->dwLastCollidedId, MISSILE_UNIT_ID_NONE) << "never stored";
    EXPECT_EQ(MissileIsLastCollided(hMissile, &tMonster), 0);
}

TEST_F(MissileRecord, TargetValuesAndBytes) {
    UNIT_STRUCT* hMissile = Missile(false);
    UNIT_STRUCT tTarget{};
    tTarget.eType = UNIT_OBJECT;
    tTarget.dwUnitId = 7;
    MissileSetTarget(hMissile, &tTarget);
    uint32_t eType = 0, dwId = 0;
    MissileGetTarget(hMissile, &eType, &dwId);
    EXPECT_EQ(eType, UNIT_OBJECT);
    EXPECT_EQ(dwId, 7u);
    // Clearing the target is not the same as a fresh record: the type returns to 0, but the id
    // becomes MISSILE_UNIT_ID_NONE, where a new record has 0.
    MissileSetTarget(hMissile, nullptr);
    MissileGetTarget(hMissile, &eType, &dwId);
    EXPECT_EQ(eType, 0u);
    EXPECT_EQ(dwId, MISSILE_UNIT_ID_NONE);

    struct Case {
        void (*pfnSet)(UNIT_STRUCT*, int32_t);
        int32_t (*pfnGet)(UNIT_STRUCT*);
        // A pointer to the member lets the loop look into the record directly. A setter and getter
        // that shared the same wrong field would agree with each other, and only this check would
        // notice.
        int32_t MISSILEDATA_STRUCT::*pnField;
    };
    const Case atCases[] = {
        {MissileSetValue1, MissileGetValue1, &MISSILEDATA_STRUCT::nValue1},
        {MissileSetValue2, MissileGetValue2, &MISSILEDATA_STRUCT::nValue2},
        {MissileSetValue3, MissileGetValue3, &MISSILEDATA_STRUCT::nValue3},
        {MissileSetValue4, MissileGetValue4, &MISSILEDATA_STRUCT::nValue4},
        {MissileSetValue5, MissileGetValue5, &MISSILEDATA_STRUCT::nValue5},
        {MissileSetValue6, MissileGetValue6, &MISSILEDATA_STRUCT::nValue6},
        {MissileSetValue7, MissileGetValue7, &MISSILEDATA_STRUCT::nValue7},
        {MissileSetValue8, MissileGetValue8, &MISSILEDATA_STRUCT::nValue8},
    };
    int32_t nValue = 1000;
    for (const Case& t : atCases) {
        // The increment comes first, so the pairs get 1001 to 1008, all different, and a value
        // left by an earlier pair cannot pass for the new one.
        t.pfnSet(hMissile, ++nValue);
        EXPECT_EQ(t.pfnGet(hMissile), nValue);
        EXPECT_EQ(hMissile->uTypeData.hMissileData->*t.pnField, nValue) << "its own field";
    }
    MissileSetValue5(hMissile, INT_MIN);
    MissileSetValue6(hMissile, 1);
    // INT_MIN - 1 does not fit in 32 bits and wraps round to INT_MAX.
    EXPECT_EQ(MissileGetValue5Minus6(hMissile), INT_MAX) << "the difference wraps";
    // Writes 0xF0 to 0xF3. These have the top bit set, so a getter that extended the sign would
    // return 0xFFFFFFF0 for index 0 and not 0xF0.
    for (int32_t n = 0; n < MISSILE_BYTE_VALUES; ++n) {
        MissileSetByteValue(hMissile, n, static_cast<uint8_t>(0xF0 + n));
    }
    EXPECT_EQ(MissileGetByteValue(hMissile, 0), 0xF0u) << "zero-extended";
    EXPECT_EQ(MissileGetByteValue(hMissile, 3), 0xF3u);
    // nValue is still 1008, the last value the loop gave to nValue8.
    EXPECT_EQ(hMissile->uTypeData.hMissileData->nValue8, nValue - 0) << "the bytes stay in their own field";
    MissileSetFrameRate(hMissile, 0x180);
    EXPECT_EQ(MissileGetFrameRate(hMissile), 0x180);
    EXPECT_EQ(MissileGetHitClass(hMissile), DataTablesGetMissileStats(hMissile->nClass)->nHitClass);
    m_tOther.eType = UNIT_MONSTER;
    // Asking for the hit class of a unit that is no missile gives 0 and is not fatal, unlike the
    // value getters.
    EXPECT_EQ(MissileGetHitClass(&m_tOther), 0);
    // This unit has no missile record, so the frame rate must be kept outside it.
    MissileSetFrameRate(&m_tOther, 7);
    EXPECT_EQ(MissileGetFrameRate(&m_tOther), 7) << "any unit type";
    // These have no result to check; the calls show only that they accept arguments and return.
    MissileNoOp1(1);
    MissileNoOp1Copy(1);
    MissileNoOp4(1, 2, 3, 4);
    MissileNoOp4Copy(1, 2, 3, 4);
}

TEST_F(MissileRecord, ReleaseWithoutARecordDoesNothing) {
    UNIT_STRUCT* hMissile = Missile(false);
    MissileDataRelease(hMissile);
    EXPECT_EQ(hMissile->uTypeData.hMissileData, nullptr);
    // The first release set the pointer to null, and that makes a second one harmless.
    MissileDataRelease(hMissile);
    EXPECT_EQ(m_tPool.LiveBlocks(), 0u);
}

// Each call breaks one rule, and the expected text names the check that must stop it. For the
// getters the checks go from a null unit to a wrong unit type to a missing record.
TEST_F(MissileRecordDeathTest, Guards) {
    UNIT_STRUCT* hMissile = Missile(true);
    EXPECT_QUORL_FATAL_ASSERT(MissileDataInit(hMissile), "!ptMissile->uTypeData.hMissileData", kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileSetLastCollided(hMissile, nullptr), "hUnit", kMissileSource);
    // Four byte values make 0 to 3 the valid indexes, so 4 is the first one past the end; -1 below
    // tests the other side.
    EXPECT_QUORL_FATAL_ASSERT(MissileSetByteValue(hMissile, 4, 1), "nIndex >= 0 && nIndex < MISSILE_BYTE_VALUES",
                              kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileGetByteValue(hMissile, -1), "nIndex >= 0 && nIndex < MISSILE_BYTE_VALUES",
                              kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileGetValue1(nullptr), "ptMissile", kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileGetFrameRate(nullptr), "ptMissile", kMissileSource);
    m_tOther.eType = UNIT_MONSTER;
    EXPECT_QUORL_FATAL_ASSERT(MissileGetValue2(&m_tOther), "UnitGetType (hMissile) == UNIT_MISSILE", kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileDataRelease(&m_tOther), "UnitGetType (hMissile) == UNIT_MISSILE",
                              kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileDataRelease(nullptr), "ptUnit", kMissileSource);
    // A missile by type but without a record. MissileDataRelease accepts such a unit, while
    // reading a value from it is fatal.
    UNIT_STRUCT tBare{};
    tBare.eType = UNIT_MISSILE;
    EXPECT_QUORL_FATAL_ASSERT(MissileGetValue3(&tBare), "ptMissileData", kMissileSource);
    // One past the last class, so no row is found. TearDown still releases this missile, so
    // MissileDataRelease has to work without a valid class.
    hMissile->nClass = NUM_MISSILE_CLASSES;
    EXPECT_QUORL_FATAL_ASSERT(MissileIsLastCollided(hMissile, &tBare), "ptStats", kMissileSource);
    EXPECT_QUORL_FATAL_ASSERT(MissileGetHitClass(hMissile), "ptStats", kMissileSource);
}

// The row used here has LastCollide off, so the setter would store nothing anyway. The null check
// must therefore not depend on the row.
TEST_F(MissileRecordDeathTest, NoUnitToRememberIsFatalWhateverTheRow) {
    /* a missile that remembers nothing is still not given a null unit */
    UNIT_STRUCT* hMissile = Missile(false);
    EXPECT_QUORL_FATAL_ASSERT(MissileSetLastCollided(hMissile, nullptr), "hUnit", kMissileSource);
}

TEST_F(MissileRecord, TheExportsByTheirOrdinals) {
    // The accessors do not follow the order of their numbers: 10995 sets value 7 and 11007 sets
    // value 1. An ordinal cannot be worked out from a name and has to be looked up here. The four
    // MissileNoOp functions stand apart, from 11088 on.
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10993, reinterpret_cast<void*>(&MissileDataInit)},       {10994, reinterpret_cast<void*>(&MissileDataRelease)},
        {10995, reinterpret_cast<void*>(&MissileSetValue7)},      {10996, reinterpret_cast<void*>(&MissileGetValue7)},
        {10997, reinterpret_cast<void*>(&MissileSetValue5)},      {10998, reinterpret_cast<void*>(&MissileGetValue5)},
        {10999, reinterpret_cast<void*>(&MissileSetValue6)},      {11000, reinterpret_cast<void*>(&MissileGetValue6)},
        {11001, reinterpret_cast<void*>(&MissileGetValue5Minus6)}, {11002, reinterpret_cast<void*>(&MissileSetByteValue)},
        {11003, reinterpret_cast<void*>(&MissileGetByteValue)},   {11004, reinterpret_cast<void*>(&MissileGetClass)},
        {11005, reinterpret_cast<void*>(&MissileSetLastCollided)}, {11006, reinterpret_cast<void*>(&MissileIsLastCollided)},
        {11007, reinterpret_cast<void*>(&MissileSetValue1)},      {11008, reinterpret_cast<void*>(&MissileGetValue1)},
        {11009, reinterpret_cast<void*>(&MissileSetValue2)},      {11010, reinterpret_cast<void*>(&MissileGetValue2)},
        {11011, reinterpret_cast<void*>(&MissileGetHitClass)},    {11012, reinterpret_cast<void*>(&MissileSetValue8)},
        {11013, reinterpret_cast<void*>(&MissileGetValue8)},      {11014, reinterpret_cast<void*>(&MissileGetFrameRate)},
        {11015, reinterpret_cast<void*>(&MissileSetFrameRate)},   {11016, reinterpret_cast<void*>(&MissileSetValue3)},
        {11017, reinterpret_cast<void*>(&MissileGetValue3)},      {11018, reinterpret_cast<void*>(&MissileSetValue4)},
        {11019, reinterpret_cast<void*>(&MissileGetValue4)},      {11020, reinterpret_cast<void*>(&MissileSetTarget)},
        {11021, reinterpret_cast<void*>(&MissileGetTarget)},      {11088, reinterpret_cast<void*>(&MissileNoOp1)},
        {11089, reinterpret_cast<void*>(&MissileNoOp1Copy)},      {11090, reinterpret_cast<void*>(&MissileNoOp4)},
        {11091, reinterpret_cast<void*>(&MissileNoOp4Copy)},
    };
    for (const auto& t : atCases) {
        // The ordinal is printed on a failure, because the two addresses alone would not tell
        // which row is wrong.
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
