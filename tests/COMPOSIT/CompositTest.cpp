/* Composites: component names, the weapon class of players, monsters and
 * objects, the class-4 dual-wield pairs, the armour components, and the mode
 * remap of shape-shifted monsters; the animation records they key. The data
 * set gives the tokens, classes, monster columns and item rows; the item
 * rules and the inventory (the hands, the primary mark and the grip) are the
 * library's, over a real inventory whose hands each test fills. */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "COMPOSIT/Composit.h"
#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/AnimTbls.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/MonsterTbls.h"
#include "Exports/Exports.h"
#include "INVENTORY/Inventory.h"
#include "ITEMS/Items.h"
#include "SKILLS/Skills.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

// Builds units and items over one real inventory and compares the component names, weapon classes
// and animation records that the library derives from them. A test puts items in the hands, makes
// a unit that points at the same inventory, then asks for a name or a class. Because the units of
// a test share that inventory, the answer follows what the hands hold at the moment of the call,
// so cases that loop empty the hands first. The tests outside the fixture cover a call without the
// fixture's data and the exported ordinals.
constexpr const char* kCompositSource = "COMPOSIT\\Composit";

/* A code of up to four characters, padded with blanks. */
uint32_t sCode(const std::string& sText) {
    // The first character lands in the lowest byte: "1hs " becomes 0x20736831. The text comes as a
    // std::string so that a zero byte inside it survives, and going through uint8_t keeps a
    // character above 0x7F from spreading its sign into the higher bytes.
    std::string s = sText;
    s.resize(4, ' ');
    uint32_t dwCode = 0;
    for (int n = 0; n < 4; ++n) {
        dwCode |= static_cast<uint32_t>(static_cast<uint8_t>(s[n])) << (8 * n);
    }
    return dwCode;
}

// The reverse of sCode. The padding blank stays, which is why the expected texts below read "1hs "
// and "hth " with a space at the end.
std::string sCodeText(uint32_t dwCode) {
    std::string s;
    for (int n = 0; n < 4; ++n) {
        s.push_back(static_cast<char>((dwCode >> (8 * n)) & 0xFF));
    }
    return s;
}

class Composites : public testing::Test {
protected:
    /* the data set, loaded once for the program */
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    // Installs no replacement parts and keeps the earlier ones for TearDown, so a test sees the
    // library's own entries and leaves the setting as it found it.
    void SetUp() override {
        m_ptOld = CompositPartsSetForTesting(nullptr);
        m_ptInventory = InventoryCreate(m_tPool.Get(), 0, UNIT_PLAYER, 0, 0);
    }
    // The inventory is freed before the data of the items it may still list. Items that were taken
    // off are released here too, since m_tItems keeps every item the test made. Detaching stats
    // runs for units that had none attached as well.
    void TearDown() override {
        CompositPartsSetForTesting(m_ptOld);
        InventoryFree(m_ptInventory);
        for (UNIT_STRUCT& tItem : m_tItems) {
            ITEMSDataRelease(m_tPool.Get(), &tItem);
        }
        for (UNIT_STRUCT& tUnit : m_tUnits) {
            StatsDetachFromUnit(&tUnit);
        }
    }
    /* An item of the code, worn in a hand (4 the right, 5 the left) as a
     * host wears it, in place of what the hand held; -1: not worn. */
    UNIT_STRUCT* Item(const char* szCode, int32_t nBodyLoc, uint32_t dwFlags = 0) {
        // The item data is set up before the flag and the body location, which are both stored
        // through the ITEMSData calls.
        UNIT_STRUCT& tItem = m_tItems.emplace_back();
        tItem.eType = UNIT_ITEM;
        tItem.nClass = DataTablesGetItemIndexByCode(sCode(szCode));
        EXPECT_GE(tItem.nClass, 0) << szCode;
        ITEMSDataInit(m_tPool.Get(), &tItem);
        ITEMSDataSetFlag(&tItem, dwFlags, 1);
        if (nBodyLoc >= 0) {
            Wear(&tItem, nBodyLoc);
        }
        return &tItem;
    }
    // Wearing an item touches three places that must agree: the location in the item, the slot in
    // the inventory and a worn node in its list. The slot is cleared first, so a second item for
    // the same hand replaces the first.
    void Wear(UNIT_STRUCT* hItem, int32_t nBodyLoc) {
        TakeOff(nBodyLoc);
        ITEMSDataSetBodyLocation(hItem, static_cast<uint8_t>(nBodyLoc));
        EXPECT_TRUE(InventorySetBodyLocItem(m_ptInventory, hItem, nBodyLoc));
        InventoryListAdd(m_ptInventory, hItem, INVNODE_KIND_WORN);
    }
    // Undoes the slot and the list node, and does nothing for an empty slot. The item keeps its
    // data and stays in m_tItems until TearDown.
    void TakeOff(int32_t nBodyLoc) {
        if (UNIT_STRUCT* hItem = InventoryGetItemFromBodyLoc(m_ptInventory, nBodyLoc)) {
            InventoryClearBodyLoc(m_ptInventory, nBodyLoc);
            InventoryListRemove(m_ptInventory, hItem);
        }
    }
    void EmptyHands() {
        TakeOff(4);
        TakeOff(5);
    }
    /* The primary mark on the item alone; null: on none. */
    void SetPrimary(UNIT_STRUCT* hPrimary) {
        // Each node is written, not just the matching one, so a mark left by an earlier case is
        // cleared. A null argument matches no worn item and leaves the list without a primary.
        for (INVNODE_STRUCT* ptNode = InventoryGetFirstNode(m_ptInventory); ptNode; ptNode = InvListGetNext(ptNode)) {
            InvListSetPrimary(ptNode, InvListGetItem(ptNode) == hPrimary);
        }
    }
    // Without bInventory the unit has no inventory at all, which is a different case from a unit
    // whose hands are empty.
    UNIT_STRUCT* Unit(uint32_t eType, int32_t nClass, int32_t nMode, bool bInventory = true) {
        UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        tUnit.eMode = nMode;
        tUnit.hMemPool = m_tPool.Get();
        tUnit.ptInventory = bInventory ? m_ptInventory : nullptr;
        return &tUnit;
    }
    /* The name without path, and the weapon class written back. */
    static std::string Name(UNIT_STRUCT* hUnit, int32_t nMode, uint32_t* pdwWClass = nullptr, int32_t bFull = 0,
                            int32_t bCompute = 1) {
        char szName[COMPOSIT_NAME_SIZE] = {};
        // The caller's class is passed in as well as out, because with bCompute 0 it is the one
        // that ends up in the name. The mode comes from the argument and not from the unit, so one
        // unit can be named in several modes.
        uint32_t dwWClass = pdwWClass ? *pdwWClass : 0;
        COMPOSITGetCofNameEx(hUnit, hUnit->nClass, nMode, hUnit->eType, hUnit->ptInventory, szName, &dwWClass, bFull,
                             bCompute);
        if (pdwWClass) {
            *pdwWClass = dwWClass;
        }
        return szName;
    }

    quorltest::ScopedPool m_tPool{"composit"};
    // Item and Unit hand out pointers to the elements. A deque keeps them valid when more are
    // added at the end, which a vector would not.
    std::deque<UNIT_STRUCT> m_tItems;
    std::deque<UNIT_STRUCT> m_tUnits;
    INVENTORY_STRUCT* m_ptInventory = nullptr;

private:
    const COMPOSIT_PARTS_STRUCT* m_ptOld = nullptr;
};

using CompositesDeathTest = Composites;

// A name is the token, the mode and the weapon class without its blank: RA, A1 and 1hs give
// RAA11hs. The full form puts the folder in front and the extension behind.
TEST_F(Composites, APlayersNameWithAndWithoutThePath) {
    Item("ssd", 4);
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0, 7);
    uint32_t dwWClass = 0;
    EXPECT_EQ(Name(hPlayer, 7, &dwWClass, 1), "DATA\\GLOBAL\\CHARS\\RA\\CMP\\RAA11hs.CMP");
    EXPECT_EQ(sCodeText(dwWClass), "1hs ") << "written back";
    EXPECT_EQ(Name(hPlayer, 7), "RAA11hs");
    /* modes 0 and 17 always hand to hand; without computing, the caller's stands */
    EXPECT_EQ(Name(hPlayer, 0), "RADThth");
    EXPECT_EQ(Name(hPlayer, 17), "RADDhth");
    // The right hand still holds the ssd, which would compute to 1hs; xbw in the name shows that
    // the hands were not consulted.
    dwWClass = sCode("xbw ");
    EXPECT_EQ(Name(hPlayer, 2, &dwWClass, 0, 0), "RAWLxbw");
    /* modes 18 and 19 use gh */
    EXPECT_EQ(Name(hPlayer, 18), "RAgh1hs");
    EXPECT_EQ(Name(hPlayer, 19), "RAgh1hs");
}

// The name and the class written back can differ. For the sbw the name ends in hth while the
// caller still receives "bow "; for the dgr both say 1ht.
TEST_F(Composites, ThrowingNamesHandToHandUnlessTheWeaponIsOneHanded) {
    struct Case {
        const char* szCode;
        const char* szName;
        const char* szWrittenBack;
    };
    const Case atCases[] = {{"sbw", "MGTHhth", "bow "}, {"dgr", "MGTH1ht", "1ht "}, {"ssd", "MGTH1hs", "1hs "},
                            {"sst", "MGTHhth", "stf "}};
    for (const Case& t : atCases) {
        EmptyHands();
        Item(t.szCode, 4);
        uint32_t dwWClass = 0;
        EXPECT_EQ(Name(Unit(UNIT_PLAYER, 1, 11), 11, &dwWClass), t.szName) << t.szCode;
        EXPECT_EQ(sCodeText(dwWClass), t.szWrittenBack) << t.szCode;
    }
}

TEST_F(Composites, ThePlayersWeaponFromItsHands) {
    /* location 4 first; an unusable item or a non-hand item gives way to 5 */
    Item("ssd", 4, ITEMFLAG_INACTIVE_A);
    // The right hand's ssd carries an inactive flag, so the search moves on to this dgr and gives
    // 1ht, number 3.
    Item("dgr", 5);
    int32_t nNumber = -1;
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 2, 7);
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 2, 7, m_ptInventory, &nNumber)), "1ht ");
    EXPECT_EQ(nNumber, 3);
    // Replaces the usable dgr with one carrying the other inactive flag. Now neither hand offers a
    // weapon and the class's default applies.
    Item("dgr", 5, ITEMFLAG_INACTIVE_B);
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 2, 7, m_ptInventory, &nNumber)), "hth ")
        << "no usable weapon: the class's basewclass";
    EXPECT_EQ(nNumber, 0);
    /* a two-handed grip takes the 2handedwclass */
    EmptyHands();
    // The same clm gives two classes below: 2hs while it is held alone in a two-handed grip, and
    // 1hs once the buc fills the other hand.
    Item("clm", 4);
    // The grip is asserted first, so a wrong grip from the inventory shows up here and not as a
    // puzzling weapon class.
    ASSERT_EQ(InventoryGetTwoHandGrip(hPlayer, m_ptInventory), 2);
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 2, 7, m_ptInventory, &nNumber)), "2hs ");
    /* with the other hand holding an item the grip is no longer two-handed */
    Item("buc", 5);
    ASSERT_NE(InventoryGetTwoHandGrip(hPlayer, m_ptInventory), 2);
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 2, 7, m_ptInventory, &nNumber)), "1hs ");
    // The clm is still in the hand; mode 0 overrides it.
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 2, 0, m_ptInventory, &nNumber)), "hth ")
        << "mode 0";
}

// Class 4 asserts a primary item when two weapons are worn. Without an inventory that path is not
// entered, and the result is hth with number 0.
TEST_F(Composites, AUnitWithoutAnInventoryHasEmptyHands) {
    CompositPartsSetForTesting(nullptr); /* no inventory entry may be reached */
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 4, 7, false);
    int32_t nNumber = -1;
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClass(hPlayer, nullptr, &nNumber, -1, 1)), "hth ");
    EXPECT_EQ(nNumber, 0);
    EXPECT_EQ(COMPOSITIsRangedAttack(hPlayer), 0);
    CompositPartsSetForTesting(nullptr);
}

TEST_F(Composites, ClassFourPairsTwoWeaponsByPrimaryThenOther) {
    struct Case {
        const char* szPrimary; /* in location 4 */
        const char* szOther;   /* in location 5 */
        bool bPrimaryRight;
        const char* szWClass;
        int32_t nNumber;
    };
    // The order of primary and other decides, not the hand. An ssd as primary with a dgr gives
    // 1js; the last row holds the same two items but marks the left dgr, so it reads as dgr then
    // ssd and gives 1st, like the row before it.
    const Case atCases[] = {
        {"ssd", "scm", true, "1ss ", 10}, {"ssd", "dgr", true, "1js ", 8}, {"dgr", "kri", true, "1jt ", 9},
        {"dgr", "ssd", true, "1st ", 11}, {"ssd", "dgr", false, "1st ", 11} /* the left one is the primary */,
    };
    for (const Case& t : atCases) {
        EmptyHands();
        UNIT_STRUCT* hRight = Item(t.szPrimary, 4);
        UNIT_STRUCT* hLeft = Item(t.szOther, 5);
        // The mark is set after both items are worn, since SetPrimary can mark only items already
        // in the list. With bPrimaryRight false the item in location 4 is the other weapon,
        // whatever its field is called.
        SetPrimary(t.bPrimaryRight ? hRight : hLeft);
        int32_t nNumber = -1;
        EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(Unit(UNIT_PLAYER, 4, 7), UNIT_PLAYER, 4, 7, m_ptInventory,
                                                     &nNumber)),
                  t.szWClass)
            << t.szPrimary << " " << t.szOther;
        EXPECT_EQ(nNumber, t.nNumber);
    }
    /* class 4 with one weapon: its own class */
    EmptyHands();
    // One weapon does not reach the pair table: the ssd's own 1hs comes back, not a paired class
    // such as 1ss.
    Item("ssd", 4);
    int32_t nNumber = -1;
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClassEx(Unit(UNIT_PLAYER, 4, 7), UNIT_PLAYER, 4, 7, m_ptInventory, &nNumber)),
              "1hs ");
}

TEST_F(CompositesDeathTest, ClassFourPairsOutsideTheFourEndTheProcess) {
    UNIT_STRUCT* hRight = Item("ssd", 4);
    Item("clb", 5);
    Item("sbw", 5);
    // The primary is 1hs and the other weapon a bow, a combination that has no paired class, so
    // the lookup ends in the fatal error.
    SetPrimary(hRight);
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 4, 7);
    EXPECT_QUORL_FATAL_ERROR(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 4, 7, m_ptInventory, nullptr),
                             "Unknown weapon class for Berserker!", kCompositSource);
    // The hands are unchanged, yet the failure is now the missing primary, so that check comes
    // before the pair is looked up.
    SetPrimary(nullptr);
    EXPECT_QUORL_FATAL_ASSERT(COMPOSITGetWeaponClassEx(hPlayer, UNIT_PLAYER, 4, 7, m_ptInventory, nullptr), "hPrimary",
                              kCompositSource);
    char szName[COMPOSIT_NAME_SIZE];
    uint32_t dwWClass = 0;
    // The type argument counts here, not the unit's own: hPlayer is a player, but UNIT_MISSILE has
    // no composite name and runs into the assertion.
    EXPECT_QUORL_FATAL_ASSERT(COMPOSITGetCofNameEx(hPlayer, 0, 0, UNIT_MISSILE, nullptr, szName, &dwWClass, 0, 1), "0",
                              kCompositSource);
    EXPECT_QUORL_FATAL_ASSERT(COMPOSITGetWeaponClass(nullptr, nullptr, nullptr, -1, 1), "hUnit", kCompositSource);
    const uint8_t abArmor[6] = {};
    EXPECT_QUORL_FATAL_ASSERT(COMPOSITGetArmorComponentValue(16, abArmor), "eComponent < NUM_COMPONENTS",
                              kCompositSource);
    // Component 5 is within the range that 16 breaks, but it is not one of the six armour
    // components. It ends the process with code 255, and the empty pattern accepts whatever is
    // printed.
    EXPECT_EXIT(COMPOSITGetArmorComponentValue(5, abArmor), testing::ExitedWithCode(255), "");
}

// The hands stay empty throughout, so the 1hs in these names comes from the monster's BaseW
// column. The asserts pin the columns the expected names rest on, so a change in the data set is
// reported as such.
TEST_F(Composites, MonstersAndObjects) {
    /* the data set's monster 40 (token CF) fights with 1hs and dies plainly,
     * monster 24 (token C9) with 1hs and a composite death */
    ASSERT_EQ(sCodeText(DataTablesGetMonsterInitStats(40)->BaseW), "1hs ");
    ASSERT_EQ(DataTablesGetMonsterInitStats(40)->CompositeDeath, 0);
    ASSERT_EQ(sCodeText(DataTablesGetMonsterInitStats(24)->BaseW), "1hs ");
    ASSERT_EQ(DataTablesGetMonsterInitStats(24)->CompositeDeath, 1);
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 40, 2);
    uint32_t dwWClass = 0;
    EXPECT_EQ(Name(hMonster, 2, &dwWClass), "CFWL1hs");
    EXPECT_EQ(Name(hMonster, 13), "CFgh1hs") << "mode 13 uses gh";
    // Without a composite death, modes 0 and 12 fall back to hth. Monster 24 below has one and
    // keeps 1hs in the same two modes.
    EXPECT_EQ(Name(hMonster, 0), "CFDThth") << "a plain death";
    EXPECT_EQ(Name(hMonster, 12), "CFDDhth");
    UNIT_STRUCT* hCompositeDeath = Unit(UNIT_MONSTER, 24, 0);
    EXPECT_EQ(Name(hCompositeDeath, 0, &dwWClass), "C9DT1hs");
    EXPECT_EQ(Name(hCompositeDeath, 12), "C9DD1hs");
    EXPECT_EQ(Name(hCompositeDeath, 0, &dwWClass, 1), "DATA\\GLOBAL\\MONSTERS\\C9\\CMP\\C9DT1hs.CMP");
    // An object's name takes hth, and that class is also written back over the 1hs left from the
    // monsters.
    UNIT_STRUCT* hObject = Unit(UNIT_OBJECT, 1, 1);
    EXPECT_EQ(Name(hObject, 1, &dwWClass, 1), "DATA\\GLOBAL\\OBJECTS\\01\\CMP\\01OPhth.CMP");
    EXPECT_EQ(sCodeText(dwWClass), "hth ");
    int32_t nNumber = -1;
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClass(hMonster, nullptr, &nNumber, -1, 1)), "1hs ");
    EXPECT_EQ(nNumber, 2);
}

TEST_F(Composites, WeaponClassNumbersRangedAttacksAndArmour) {
    // An unknown code gives 0, the same number as hth, so 0 alone does not prove a hand-to-hand
    // class. The last entry ends in a zero byte where "bow " has a blank, and that is enough to
    // miss.
    const std::pair<const char*, int32_t> atNumbers[] = {{"hth ", 0}, {"bow ", 1}, {"1hs ", 2}, {"1ht ", 3},
                                                         {"stf ", 4}, {"2hs ", 5}, {"2ht ", 6}, {"xbw ", 7},
                                                         {"1js ", 8}, {"1jt ", 9}, {"1ss ", 10}, {"1st ", 11},
                                                         {"abc ", 0}, {"bow\0", 0}};
    for (const auto& [szCode, nNumber] : atNumbers) {
        // Taking exactly four bytes keeps the zero byte of the last entry, which a plain
        // conversion from the C string would drop and sCode would then pad to a blank.
        EXPECT_EQ(COMPOSITGetWeaponClassIndex(sCode(std::string(szCode, 4))), nNumber) << szCode;
    }
    for (const char* szCode : {"sbw", "lxb", "ssd"}) {
        EmptyHands();
        Item(szCode, 4);
        EXPECT_EQ(COMPOSITIsRangedAttack(Unit(UNIT_PLAYER, 0, 7)), std::string(szCode) != "ssd") << szCode;
    }
    // Runs from one below the range to one past it, so values outside must answer 0 and not fail.
    for (int32_t n = -1; n <= NUM_COMPONENTS; ++n) {
        const bool bArmor = n == 1 || n == 2 || n == 3 || n == 4 || n == 8 || n == 9;
        EXPECT_EQ(COMPOSITIsArmorComponent(n), bArmor ? 1 : 0) << n;
    }
    // The bytes are not in component order: component 3 reads byte 0 and gets 10, while component
    // 1 reads byte 2 and gets 12.
    const uint8_t abArmor[6] = {10, 11, 12, 13, 14, 15}; /* RA, LA, TR, LG, S1, S2 */
    const std::pair<int32_t, uint8_t> atBytes[] = {{3, 10}, {4, 11}, {1, 12}, {2, 13}, {8, 14}, {9, 15}};
    for (const auto& [nComponent, bValue] : atBytes) {
        EXPECT_EQ(COMPOSITGetArmorComponentValue(nComponent, abArmor), bValue) << nComponent;
    }
}

TEST_F(Composites, AShapeShiftedMonsterAnimatesAsAPlayer) {
    UNIT_STRUCT* hMonster = Unit(UNIT_MONSTER, 5, 4);
    // The stat list is attached before state 93 is set on the unit, and TearDown detaches it.
    StatsAttachToUnit(hMonster, 0);
    int32_t nType = 1, nClass = 5, nMode = 4;
    SkillsRemapMode(hMonster, &nType, &nClass, &nMode);
    EXPECT_EQ(nType, 1) << "no state: nothing changes";
    EXPECT_EQ(nMode, 4);
    StatesSetState(hMonster, 93, 1);
    // Indexed by monster mode, giving the player mode: 4 becomes 7, 13 becomes 19 and 15 becomes
    // 3.
    const int32_t anPlayerMode[16] = {0, 1, 2, 4, 7, 8, 9, 10, 13, 14, 15, 16, 17, 19, 18, 3};
    for (int32_t nMonsterMode = 0; nMonsterMode < 16; ++nMonsterMode) {
        // The remap writes through all three pointers, so the inputs are set again on each pass;
        // otherwise the second pass would start from a player type and change nothing.
        nType = 1, nClass = 5, nMode = nMonsterMode;
        SkillsRemapMode(hMonster, &nType, &nClass, &nMode);
        EXPECT_EQ(nType, 0);
        EXPECT_EQ(nClass, 0);
        EXPECT_EQ(nMode, anPlayerMode[nMonsterMode]) << nMonsterMode;
    }
    // The map has 16 entries, 0 to 15, so 16 is the first mode without one.
    nType = 1, nMode = 16;
    SkillsRemapMode(hMonster, &nType, &nClass, &nMode);
    EXPECT_EQ(nMode, 16) << "outside the map: unchanged";
    nType = 0, nClass = 3, nMode = 4;
    SkillsRemapMode(hMonster, &nType, &nClass, &nMode);
    EXPECT_EQ(nClass, 3) << "only a monster type is remapped";
    /* the name: remapped type, class and mode; an explicit mode unremapped */
    Item("ssd", 4);
    char szName[COMPOSIT_NAME_SIZE];
    uint32_t dwWClass = 0;
    // Mode -1 means the unit's own mode, here 4. It is remapped to 7, and the name becomes that of
    // player class 0 with the worn ssd.
    COMPOSITGetCofName(hMonster, szName, &dwWClass, 0, 1, m_ptInventory, -1);
    EXPECT_STREQ(szName, "RAA11hs") << "monster mode 4 as player class 0 in mode 7";
    COMPOSITGetCofName(hMonster, szName, &dwWClass, 0, 1, m_ptInventory, 2);
    EXPECT_STREQ(szName, "RAWL1hs");
    int32_t nNumber = 0;
    hMonster->eMode = 0;
    /* flag 0: the mode from before the remap (monster 0 = player 0 either way);
     * take mode 15 -> player 3 */
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClass(hMonster, m_ptInventory, &nNumber, 15, 0)), "1hs ");
    // Monster mode 0 maps to player mode 0, which is hand to hand even though the ssd is still
    // worn.
    EXPECT_EQ(sCodeText(COMPOSITGetWeaponClass(hMonster, m_ptInventory, &nNumber, 0, 1)), "hth ");
    StatesSetState(hMonster, 93, 0);
}

TEST_F(Composites, AnimationRecordsByComponentName) {
    Item("ssd", 4);
    UNIT_STRUCT* hPlayer = Unit(UNIT_PLAYER, 0, 7);
    const ANIMDATA_RECORD* ptRecord = DataTablesGetUnitAnimInfo(hPlayer, 0, 7, UNIT_PLAYER, m_ptInventory);
    // The record's stored name is in upper case while the composite name ends in "hs"; the lookup
    // ignores case.
    EXPECT_STREQ(ptRecord->szName, "RAA11HS");
    // A lookup without a matching record answers with the table's default record and not with
    // null, so a caller can read frames and speed without a check.
    const ANIMDATA_RECORD* ptDefault = DataTablesGetUnitAnimInfo(Unit(UNIT_OBJECT, 0, 7), 0, 7, UNIT_OBJECT, nullptr);
    EXPECT_EQ(ptDefault, &DataTablesGetAnimDataTable()->tDefault) << "the objects have no mode-7 animation";
    EXPECT_EQ(ptDefault->dwFrames, 0x800u);
    // The debug call writes into the loaded table itself, as the same ptRecord shows. That table
    // serves the whole program, so the old speed is put back; without this, later tests would read
    // 0x321.
    const uint32_t dwSpeed = ptRecord->dwSpeed;
    DataTablesUnitAnimInfoDebugSet(hPlayer, 0x321);
    EXPECT_EQ(ptRecord->dwSpeed, 0x321u);
    DataTablesUnitAnimInfoDebugSet(hPlayer, dwSpeed);
}

// Reading this kind of unit's animation gives the default record, but writing to it is fatal, so
// the shared default is not altered by the debug call.
TEST_F(CompositesDeathTest, DebugSetWithoutARecordEndsTheProcess) {
    UNIT_STRUCT* hObject = Unit(UNIT_OBJECT, 0, 7);
    EXPECT_QUORL_FATAL_ERROR(DataTablesUnitAnimInfoDebugSet(hObject, 1), "DataTablesUnitAnimInfoDebugSet",
                             "DATATBLS\\AnimTbls");
}

TEST(CompositesWithoutParts, TheMonsterColumnsComeFromTheMonsterTable) {
    UNIT_STRUCT tMonster{};
    tMonster.eType = UNIT_MONSTER;
    tMonster.eMode = 2;
    // The expected source is the monster table's file and not kCompositSource, because the
    // assertion fires inside the table lookup that the weapon class depends on.
    EXPECT_QUORL_FATAL_ASSERT(COMPOSITGetWeaponClass(&tMonster, nullptr, nullptr, -1, 1),
                             "sgptMonsterInitStats", "DATATBLS\\MonsterTbls")
        << "the library's entry reads the monster table, which is not loaded here";
}

// Programs that import by ordinal bind to the number alone, so each number must keep leading to
// the same function.
TEST(CompositesWithoutParts, TheExportsByTheirOrdinals) {
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10785, reinterpret_cast<void*>(&COMPOSITGetCofNameEx)},
        {10786, reinterpret_cast<void*>(&COMPOSITGetCofName)},
        {10787, reinterpret_cast<void*>(&COMPOSITGetWeaponClassIndex)},
        {10788, reinterpret_cast<void*>(&COMPOSITGetWeaponClassEx)},
        {10789, reinterpret_cast<void*>(&COMPOSITGetWeaponClass)},
        {10790, reinterpret_cast<void*>(&COMPOSITIsArmorComponent)},
        {10791, reinterpret_cast<void*>(&COMPOSITIsRangedAttack)},
        {10792, reinterpret_cast<void*>(&COMPOSITGetArmorComponentValue)},
        {10906, reinterpret_cast<void*>(&SkillsRemapMode)},
        {10607, reinterpret_cast<void*>(&DataTablesUnitAnimInfoDebugSet)},
        {10364, reinterpret_cast<void*>(&UnitGetAnimMode)},
        {10365, reinterpret_cast<void*>(&UnitSetAnimMode)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

}  // namespace
