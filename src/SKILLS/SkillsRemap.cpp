/* The mode remapping of shape-shifted monsters. */
#include <iterator>

#include "SKILLS/Skills.h"
#include "Stats/States.h"

namespace {

/* The states of a player form, tried in this order. */
constexpr int32_t sganRemapStates[] = {63, 93};

/* Monster mode -> player mode. */
constexpr int32_t sganMonsterToPlayerMode[16] = {0, 1, 2, 4, 7, 8, 9, 10, 13, 14, 15, 16, 17, 19, 18, 3};

}  // namespace

extern "C" void SkillsRemapMode(UNIT_STRUCT* hUnit, int32_t* pnType, int32_t* pnClass, int32_t* pnMode) {
    if (*pnType != static_cast<int32_t>(UNIT_MONSTER) || !StatesUnitHasGroup9(hUnit)) {
        return;
    }
    for (int32_t nState : sganRemapStates) {
        if (StatesTestState(hUnit, nState)) {
            if (*pnMode >= 0 && *pnMode < static_cast<int32_t>(std::size(sganMonsterToPlayerMode))) {
                *pnMode = sganMonsterToPlayerMode[*pnMode];
            }
            *pnType = static_cast<int32_t>(UNIT_PLAYER);
            *pnClass = 0;
            return;
        }
    }
}
