/* Units with a stats record and skill information, over the generated data
 * set: the monster reads are the library's own on the data set's classes;
 * the inventory, weapon-class and melee-reach calls are answered by a test
 * table. */
#ifndef QUORL_TESTS_SKILLS_SKILLSFIXTURE_H
#define QUORL_TESTS_SKILLS_SKILLSFIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/DataTbls.h"
#include "SKILLS/Skills.h"
#include "SKILLS/SkillsParts.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace skillstest {

constexpr const char* kSkillsSource = "SKILLS\\Skills";

/* What the inventory, weapon-class and melee-reach calls answer. */
struct World {
    int32_t bInMeleeReach = 0;
    int32_t nWeaponClassIndex = 0;
    std::map<int32_t, UNIT_STRUCT*> tBodyLocs;
    UNIT_STRUCT* hPrimary = nullptr;
    UNIT_STRUCT* hShield = nullptr;
    /* The hand weapon: the item of body location 4, else of 5, that is a
     * weapon; primary when it is hPrimary. */
};
extern World gtWorld;
extern const SKILLS_PARTS_STRUCT kParts;
/* The composites read the same hands (and the monster table's BaseW and
 * CompositeDeath). */
extern const COMPOSIT_PARTS_STRUCT kCompositParts;

class SkillsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { quorltest::EnsureDataTables(); }
    void SetUp() override {
        gtWorld = World{};
        m_ptOld = SkillsPartsSetForTesting(&kParts);
        m_ptOldComposit = CompositPartsSetForTesting(&kCompositParts);
    }
    void TearDown() override {
        for (UNIT_STRUCT& tUnit : m_tUnits) {
            SkillsFreeInfo(&tUnit);
            StatsDetachFromUnit(&tUnit);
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

private:
    const SKILLS_PARTS_STRUCT* m_ptOld = nullptr;
    const COMPOSIT_PARTS_STRUCT* m_ptOldComposit = nullptr;
};

}  // namespace skillstest

#endif
