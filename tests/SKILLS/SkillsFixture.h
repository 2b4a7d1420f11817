/* Units with a stats record and skill information, over the generated data
 * set, with the library's own parts: the monster reads, the inventories,
 * the weapon-class index and the melee reach are the library's. A test that
 * needs a table of its own copies the library's and changes one entry. */
#ifndef QUORL_TESTS_SKILLS_SKILLSFIXTURE_H
#define QUORL_TESTS_SKILLS_SKILLSFIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/DataTbls.h"
#include "INVENTORY/Inventory.h"
#include "SKILLS/Skills.h"
#include "SKILLS/SkillsParts.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace skillstest {

constexpr const char* kSkillsSource = "SKILLS\\Skills";

class SkillsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    void SetUp() override {
        m_ptOld = SkillsPartsSetForTesting(nullptr);
        m_ptOldComposit = CompositPartsSetForTesting(nullptr);
    }
    void TearDown() override {
        for (UNIT_STRUCT& tUnit : m_tUnits) {
            SkillsFreeInfo(&tUnit);
            StatsDetachFromUnit(&tUnit);
        }
        for (INVENTORY_STRUCT* ptInventory : m_vInventories) {
            InventoryFree(ptInventory);
        }
        SkillsPartsSetForTesting(m_ptOld);
        CompositPartsSetForTesting(m_ptOldComposit);
    }
    /* A unit with a stats record and skill information. */
    UNIT_STRUCT* Unit(uint32_t eType = UNIT_PLAYER, int32_t nClass = 0, uint32_t dwUnitId = 1,
                      HMEMPOOL hPool = nullptr) {
        hPool = hPool ? hPool : m_tPool.Get();
        UNIT_STRUCT& tUnit = m_tUnits.emplace_back();
        tUnit.eType = eType;
        tUnit.nClass = nClass;
        tUnit.dwUnitId = dwUnitId;
        tUnit.hMemPool = hPool;
        StatsAttachToUnit(&tUnit, 0);
        tUnit.ptInfo = SkillsAllocInfo(hPool);
        return &tUnit;
    }
    /* A real inventory of the unit's, freed with the test. */
    INVENTORY_STRUCT* GiveInventory(UNIT_STRUCT* hUnit) {
        m_vInventories.push_back(InventoryCreate(hUnit->hMemPool, hUnit->dwUnitId, hUnit->eType, hUnit->nClass, 0));
        hUnit->ptInventory = m_vInventories.back();
        return hUnit->ptInventory;
    }
    static std::vector<int32_t> Ids(UNIT_STRUCT* hUnit) {
        std::vector<int32_t> anIds;
        for (SKILL_STRUCT* hSkill = SkillsGetFirstSkill(hUnit->ptInfo); hSkill; hSkill = SkillsGetNextSkill(hSkill)) {
            anIds.push_back(SkillsGetSkillId(hSkill));
        }
        return anIds;
    }

    quorltest::ScopedPool m_tPool{"skills"};
    quorltest::ScopedPool m_tClientPool{"client"};
    std::deque<UNIT_STRUCT> m_tUnits;
    std::vector<INVENTORY_STRUCT*> m_vInventories;

private:
    const SKILLS_PARTS_STRUCT* m_ptOld = nullptr;
    const COMPOSIT_PARTS_STRUCT* m_ptOldComposit = nullptr;
};

}  // namespace skillstest

#endif
