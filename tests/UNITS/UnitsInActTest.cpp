/* Units of every type in a room of an act the library built: a server act
 * of the second act generates its town, and the test host places a player,
 * a monster, an object, a missile, an item and a room tile in one of its
 * rooms, then takes them out again, or leaves them for the act's free to
 * detach. Objects, missiles and the monster read the data set's rows. */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "COLLISN/Collision.h"
#include "DATATBLS/MonsterTbls.h"
#include "PATH/Path.h"
#include "UNITS/Units.h"
#include "UnitsFixture.h"
#include "support/ActDriver.h"

namespace {

using quorltest::ActDriver;
using quorltest::Generators;
using quorltest::TestParts;
using unitstest::RoomUnits;
using unitstest::UnitWorld;

constexpr int32_t kTown = 40;

/* The data set's monster 10 stands on 3 x 3 squares, walks (it neither
 * flies nor opens doors). */
constexpr int32_t kMonsterClass = 10;

/* The data set's object 4 stands on 3 x 3 squares and puts the plain object
 * bit 0x400 into the map; its missile 1 has no footprint. */
constexpr int32_t kObjectClass = 4;
constexpr uint16_t kObjectMask = 0x400;

class UnitsInAct : public testing::Test {
protected:
    void SetUp() override {
        m_tAct.emplace(1, 7, false, kTown);
        const DRLG_COORD_STRUCT& tTown = m_tAct->Level(kTown)->tCoords;
        m_hRoom = m_tAct->PlaceViewer(kTown, tTown.nTileX + 4, tTown.nTileY + 4);
        ASSERT_NE(m_hRoom, nullptr);
    }
    void TearDown() override { m_tAct.reset(); }

    /* Game cells of the room, 4 apart from each other and from the room's
     * edges, where no wall or floor bit blocks a 3 x 3 footprint. */
    std::vector<std::pair<int32_t, int32_t>> FreeSpots(size_t nWanted) const {
        std::vector<std::pair<int32_t, int32_t>> vSpots;
        const ROOM_COORDS_STRUCT& c = m_hRoom->tCoords;
        for (int32_t y = c.nGameY + 4; y + 4 < c.nGameY + c.nSizeGameY && vSpots.size() < nWanted; y += 4) {
            for (int32_t x = c.nGameX + 4; x + 4 < c.nGameX + c.nSizeGameX && vSpots.size() < nWanted; x += 4) {
                bool bFree = true;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        bFree = bFree && CollisionGetMask(m_hRoom, x + dx, y + dy, 0xFFFF) == 0;
                    }
                }
                if (bFree) {
                    vSpots.emplace_back(x, y);
                }
            }
        }
        return vSpots;
    }

    /* One unit of each type, placed on the free spots in the room. */
    std::vector<UNIT_STRUCT*> PlaceOneOfEach() {
        const auto vSpots = FreeSpots(6);
        EXPECT_EQ(vSpots.size(), 6u) << "the town room has too little open floor";
        std::vector<UNIT_STRUCT*> vUnits;
        const uint32_t aeTypes[] = {UNIT_PLAYER, UNIT_MONSTER, UNIT_OBJECT, UNIT_MISSILE, UNIT_ITEM, UNIT_ROOMTILE};
        for (size_t ii = 0; ii < vSpots.size(); ++ii) {
            const auto [nX, nY] = vSpots[ii];
            UNIT_STRUCT* hUnit;
            if (aeTypes[ii] == UNIT_OBJECT) {
                hUnit = m_tUnits.AddObject(kObjectClass, nX, nY, m_hRoom);
                UnitAddToRoom(hUnit, m_hRoom);
            } else if (UNIT_TYPE_IS_STATIC(aeTypes[ii])) {
                hUnit = m_tUnits.AddStatic(aeTypes[ii], nX, nY, m_hRoom, 1);
                UnitAddToRoom(hUnit, m_hRoom);
            } else {
                /* A moving unit's path puts it in its room. */
                hUnit = m_tUnits.AddBare(aeTypes[ii], aeTypes[ii] == UNIT_MONSTER ? kMonsterClass : 1);
                PathAlloc(m_tUnits.Pool(), m_hRoom, nX, nY, hUnit, 0);
            }
            vUnits.push_back(hUnit);
        }
        return vUnits;
    }

    TestParts m_tParts{Generators::RealPreset};
    UnitWorld m_tUnits; /* outlives the act, whose free detaches what is left */
    std::optional<ActDriver> m_tAct;
    ROOM_STRUCT* m_hRoom = nullptr;
};

TEST_F(UnitsInAct, EveryTypeStandsInTheRoomAndLeavesIt) {
    std::vector<UNIT_STRUCT*> vUnits = PlaceOneOfEach();
    ASSERT_EQ(vUnits.size(), 6u);
    std::vector<UNIT_STRUCT*> vInRoom = RoomUnits(m_hRoom);
    EXPECT_EQ(vInRoom.size(), 6u);
    EXPECT_EQ(m_hRoom->nPlayerUnits, 1);
    for (UNIT_STRUCT* hUnit : vUnits) {
        SCOPED_TRACE(hUnit->eType);
        EXPECT_EQ(UnitIsInRoom(m_hRoom, hUnit), 1);
        EXPECT_EQ(UnitGetRoom(hUnit), m_hRoom);
        EXPECT_EQ(DungeonFindRoomGame(m_hRoom, UnitGetPosX(hUnit), UnitGetPosY(hUnit)), m_hRoom);
    }
    /* The monster's footprint is its class's row. */
    const MONSTER_INIT_STATS_STRUCT* ptMonster = DataTablesGetMonsterInitStats(kMonsterClass);
    EXPECT_EQ(UnitGetSizeX(vUnits[1]), ptMonster->SizeX);
    EXPECT_EQ(UnitGetSizeY(vUnits[1]), ptMonster->SizeY);
    EXPECT_EQ(ptMonster->SizeX, 3);
    /* The object's footprint goes into the room's map with its mask, and
     * out again. */
    UNIT_STRUCT* hObject = vUnits[2];
    const int32_t nX = UnitGetPosX(hObject), nY = UnitGetPosY(hObject);
    UnitSetCollisionAt(hObject, m_hRoom, nX, nY);
    EXPECT_EQ(CollisionGetMask(m_hRoom, nX, nY, kObjectMask), kObjectMask);
    EXPECT_EQ(CollisionGetMask(m_hRoom, nX + 1, nY + 1, kObjectMask), kObjectMask) << "a 3 x 3 footprint";
    UnitClearCollision(hObject);
    EXPECT_EQ(CollisionGetMask(m_hRoom, nX, nY, kObjectMask), 0);

    for (UNIT_STRUCT* hUnit : vUnits) {
        UnitRemoveFromRoom(hUnit);
        EXPECT_EQ(UnitIsInRoom(m_hRoom, hUnit), 0);
    }
    EXPECT_TRUE(RoomUnits(m_hRoom).empty());
    EXPECT_EQ(m_hRoom->nPlayerUnits, 0);
}

/* Units still in a room when the act is freed are detached by the room's
 * free: nothing points into the freed room afterwards. */
TEST_F(UnitsInAct, FreeingTheActDetachesWhatIsLeft) {
    std::vector<UNIT_STRUCT*> vUnits = PlaceOneOfEach();
    ASSERT_EQ(vUnits.size(), 6u);
    m_tAct.reset();
    for (UNIT_STRUCT* hUnit : vUnits) {
        EXPECT_EQ(hUnit->ptRoomNext, nullptr);
        EXPECT_EQ(UnitGetRoom(hUnit), nullptr) << hUnit->eType;
    }
}

}  // namespace
