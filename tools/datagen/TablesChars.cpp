/* Character tables: the five classes, the skills, the ready-made characters,
 * the experience grid, the difficulty levels and the inventory and belt
 * layouts. */
#include <cstdint>
#include <stdexcept>

#include "DATATBLS/TableConstants.h"
#include "TableKit.h"

namespace datagen {

namespace {

/* Skills 0 to 5 and 217 to 220 belong to no class; each class owns 30 skills
 * from 6 + 30 x class; 156 to 216 are monster skills. */
constexpr int kFirstClassSkill = 6;
constexpr int kSkillsPerClass = 30;
// Derived from the class count, so the monster skills start right after the last class block: 6 +
// 5 x 30 = 156.
constexpr int kFirstMonsterSkill = kFirstClassSkill + NUM_CHAR_CLASSES * kSkillsPerClass;
constexpr int kFirstScrollSkill = 217;
/* A class skill whose InGame is 0. */
constexpr int kSkillNotInGame = 44;
/* A skill outside the classes that every class may have. */
constexpr int kSkillOfAllClasses = 199;

// Integer division finds the block: skill 44 gives (44 - 6) / 30 = 1. Skills outside the class
// blocks give -1, which callers must test before working out a position within the class.
int sSkillClass(int nSkill) {
    if (nSkill >= kFirstClassSkill && nSkill < kFirstMonsterSkill) {
        return (nSkill - kFirstClassSkill) / kSkillsPerClass;
    }
    return -1;
}

bool sIsMonsterSkill(int nSkill) { return nSkill >= kFirstMonsterSkill && nSkill < kFirstScrollSkill; }

std::string sSkillName(int nSkill) { return "Skill" + Padded(nSkill, 3); }

// Declared ahead because both animation functions below ask it whether a skill has a sequence.
int sSkillSequence(int nSkill);

/* Player animation codes and the monster ones, chosen so that every mode
 * rule of the skill loader is met somewhere. A skill with a sequence number,
 * and only such a skill, animates as a sequence ("se"). */
std::string sSkillAnim(int nSkill) {
    // The divisor below has to match the number of entries here; a shorter list would be read past
    // its end.
    static const char* const aszAnims[] = {"a1", "a2", "sc", "kk", "th", "sk1", "sk2", "sk3", "sk4", "rn", "sc"};
    return sSkillSequence(nSkill) ? "se" : aszAnims[nSkill % 11];
}

// Same rule as for the player, but with a shorter list that lacks "kk" and "th", hence the divisor
// 9. Both columns turn to "se" for the same skills, as both ask sSkillSequence.
std::string sSkillMonAnim(int nSkill) {
    static const char* const aszAnims[] = {"a1", "a2", "sc", "sk1", "sk2", "sk3", "sk4", "rn", "sc"};
    return sSkillSequence(nSkill) ? "se" : aszAnims[nSkill % 9];
}

std::string sSkillRange(int nSkill) {
    static const char* const aszRanges[] = {"h2h", "rng", "both", "loc", "none"};
    return aszRanges[nSkill % 5];
}

/* Class skills that need the one three rows before them; one skill names
 * a skill that no row bears. */
std::string sRequiredSkill(int nSkill, int nSlot) {
    // Has to come before the class test: this row belongs to no class and would otherwise get an
    // empty cell.
    if (nSkill == kUnknownRequiredSkillRow && nSlot == 1) {
        return kszUnknownRequiredSkill;
    }
    int nClass = sSkillClass(nSkill);
    if (nClass < 0) {
        return "";
    }
    int nWithin = nSkill - kFirstClassSkill - nClass * kSkillsPerClass;
    int nRequired = nSkill - 3 * nSlot;
    // Slot n reaches back 3 x n rows, and only for skills whose position is a multiple of n + 1.
    // The first test keeps the required skill inside the same class. Skill 12 is at position 6 of
    // class 0, so slot 1 names Skill009 and slot 2 names Skill006, while slot 3 stays empty
    // because 6 is less than 9.
    if (nWithin < 3 * nSlot || nWithin % (nSlot + 1) != 0) {
        return "";
    }
    return sSkillName(nRequired);
}

/* Player skill sequences 1 to 15 go to the first class skills that use them. */
int sSkillSequence(int nSkill) {
    int nClass = sSkillClass(nSkill);
    if (nClass < 0) {
        return 0;
    }
    int nWithin = nSkill - kFirstClassSkill - nClass * kSkillsPerClass;
    if (nWithin % 5 == 4) {
        return 1 + (nClass * 6 + nWithin / 5) % 15;
    }
    return 0;
}

// The first matching rule wins, and "xxx" fills the rest; slots 3 to 6 get nothing else. For
// example, skill 3 has "*sd" in slot 1, and skill 11 has "bow" and "xbw" in slots 1 and 2.
std::string sItemClass(int nSkill, int nSlot) {
    if (nSlot == 1 && nSkill % 17 == 3) {
        return "*sd";
    }
    if (nSlot == 2 && nSkill % 19 == 5) {
        return "!bw";
    }
    /* a few skills for bows and crossbows only */
    if (nSkill % 23 == 11 && nSkill < kFirstScrollSkill && nSlot <= 2) {
        return nSlot == 1 ? "bow" : "xbw";
    }
    return "xxx";
}

/* Starting kit of a class: ten items {code, location, count}. */
struct StartItem {
    std::string sCode;
    int nLoc, nCount;
};

// Must return ten entries, since MakeCharStats asks for ten item columns. The two blank ones stand
// last because MakeCharTemplates keeps only the first eight.
std::vector<StartItem> sStartItems(int nClass) {
    const std::vector<std::string>& vWeapons = WeaponCodes();
    std::vector<StartItem> v;
    // The step of 13 gives the classes different places in the weapon list, and the remainder
    // wraps the index when the list is short. The list must not be empty.
    v.push_back({vWeapons[(nClass * 13) % vWeapons.size()], 4, 1});
    v.push_back({nClass == 0 ? "aqv" : "buc", 5, 1});
    v.push_back({"hp1", 0, 4});
    v.push_back({"mp1", 0, 2});
    v.push_back({"isc", 0, 1});
    v.push_back({"tsc", 0, 1});
    v.push_back({"key", 0, 1});
    v.push_back({"cap", 0, 1});
    v.push_back({"", 0, 0});
    v.push_back({"", 0, 0});
    return v;
}

// Builds the item lists of all rows once, then adds three columns per item that read from them.
// t.nRows must be set before the call, and fnItems must return at least nCount entries for each
// row, because the cells index the list without a check.
void sAddStartItems(Table& t, int nCount, std::function<std::vector<StartItem>(int)> fnItems) {
    // Shared ownership keeps the lists alive for as long as the cell functions exist, which is
    // longer than this call.
    auto ptCache = std::make_shared<std::vector<std::vector<StartItem>>>();
    for (int nRow = 0; nRow < t.nRows; ++nRow) {
        ptCache->push_back(fnItems(nRow));
    }
    for (int n = 1; n <= nCount; ++n) {
        std::string sBase = "item" + std::to_string(n);
        // Item numbers in column names start at 1, list indexes at 0.
        Add(t, sBase, [ptCache, n](int nRow) { return (*ptCache)[nRow][n - 1].sCode; });
        Add(t, sBase + "loc", [ptCache, n](int nRow) { return Cell((*ptCache)[nRow][n - 1].nLoc); });
        Add(t, sBase + "count", [ptCache, n](int nRow) { return Cell((*ptCache)[nRow][n - 1].nCount); });
    }
}

// Levels up to 4 come from the list; after that each level adds 50 x (level - 1)^3 + 1000. Level 5
// begins at 3750 + 50 x 64 + 1000 = 7950 and level 6 at 7950 + 50 x 125 + 1000 = 15200.
uint32_t sExperienceThreshold(int nLevel) {
    /* the experience at which level nLevel begins */
    static const uint32_t adwFirst[] = {0, 0, 500, 1500, 3750};
    if (nLevel <= 4) {
        return adwFirst[nLevel];
    }
    // Summed in 64 bits, so that a value too large for the cell reaches the check below instead of
    // wrapping.
    uint64_t qwValue = adwFirst[4];
    for (int n = 5; n <= nLevel; ++n) {
        uint64_t k = static_cast<uint64_t>(n - 1);
        qwValue += 50 * k * k * k + 1000;
    }
    // MakeExperience casts the result to int, so larger values must stop here. The highest level
    // it asks for, 100, gives 1225222950 and fits.
    if (qwValue > 0x7FFFFFFFu) {
        throw std::logic_error("experience threshold does not fit a signed cell");
    }
    return static_cast<uint32_t>(qwValue);
}

}  // namespace

// The class name is the key of each string. The id 0 is a placeholder that DataSetStrings replaces
// once all the lists are joined.
std::vector<StringSpec> CharacterStrings() {
    std::vector<StringSpec> vStrings;
    for (int nClass = 0; nClass < NUM_CHAR_CLASSES; ++nClass) {
        std::u16string sText;
        for (const char* p = gszCharClassNames[nClass]; *p; ++p) {
            // Widening one char at a time is a correct conversion only for ASCII names.
            sText.push_back(static_cast<char16_t>(*p));
        }
        // Class 0 keeps its plain name as the key but shows the long text instead of the name.
        vStrings.push_back({gszCharClassNames[nClass], nClass == 0 ? kszLongClassName : sText, 0});
    }
    return vStrings;
}

// One row per class, with the row number as the class index. Most cells are small formulas on that
// index, so that the classes differ in a predictable way.
Table MakeCharStats() {
    struct ClassStats {
        int nStr, nDex, nInt, nVit;
    };
    // Static, so the cell functions can read it without a capture and after this function has
    // returned.
    static const ClassStats atStats[NUM_CHAR_CLASSES] = {
        {20, 25, 15, 20}, {10, 25, 35, 10}, {15, 20, 25, 20}, {25, 20, 15, 25}, {30, 20, 10, 25}};
    Table t;
    t.sName = "charstats";
    t.nRows = NUM_CHAR_CLASSES;
    Add(t, "class", [](int nRow) { return Cell(gszCharClassNames[nRow]); });
    Add(t, "str", [](int nRow) { return Cell(atStats[nRow].nStr); });
    Add(t, "dex", [](int nRow) { return Cell(atStats[nRow].nDex); });
    Add(t, "int", [](int nRow) { return Cell(atStats[nRow].nInt); });
    Add(t, "vit", [](int nRow) { return Cell(atStats[nRow].nVit); });
    Add(t, "hpadd", [](int nRow) { return Cell(20 + nRow * 5); });
    Add(t, "PercentStr", [](int nRow) { return Cell(15 + nRow * 5); });
    Add(t, "PercentInt", [](int nRow) { return Cell(35 - nRow * 5); });
    Add(t, "PercentDex", Number(25));
    Add(t, "PercentVit", [](int nRow) { return Cell(25 + (nRow % 2) * 5); });
    Add(t, "ManaRegen", [](int nRow) { return Cell(nRow == 1 ? 20 : 30); });
    // Runs from -10 for class 0 to 10 for class 4, so negative cells occur too.
    Add(t, "ToHitFactor", [](int nRow) { return Cell(nRow * 5 - 10); });
    Add(t, "WalkVelocity", Number(6));
    Add(t, "RunVelocity", Number(9));
    Add(t, "RunDrain", [](int nRow) { return Cell(20 + nRow * 2); });
    Add(t, "LifePerLevel", [](int nRow) { return Cell(4 + nRow % 3 * 2); });
    Add(t, "StaminaPerLevel", Number(4));
    Add(t, "ManaPerLevel", [](int nRow) { return Cell(nRow == 1 ? 8 : 4); });
    Add(t, "LifePerVitality", Number(12));
    Add(t, "StaminaPerVitality", Number(4));
    Add(t, "ManaPerMagic", [](int nRow) { return Cell(nRow == 1 ? 8 : 6); });
    Add(t, "BlockFactor", [](int nRow) { return Cell(15 + nRow * 5); });
    Add(t, "basewclass", Constant("hth"));
    // The first skill of the class's own block: 6, 36, 66, 96 and 126.
    Add(t, "StartSkill", [](int nRow) { return Cell(kFirstClassSkill + nRow * kSkillsPerClass); });
    // Comes after t.nRows is set, as the item lists are built per row during this call.
    sAddStartItems(t, 10, [](int nRow) { return sStartItems(nRow); });
    return t;
}

// The row number is the skill number, and nearly all cells are computed from it. Remainders with
// different divisors make the flags fall on different mixes of skills, while the class columns
// depend on sSkillClass and the range constants above.
Table MakeSkills() {
    Table t;
    t.sName = "skills";
    t.nRows = kNumSkills;
    Add(t, "skill", [](int nRow) { return sSkillName(nRow); });
    Add(t, "charclass", [](int nRow) {
        int nClass = sSkillClass(nRow);
        if (nClass >= 0) {
            return std::string(gszCharClassCodes[nClass]);
        }
        // Tested before the monster range, because skill 199 lies within 156 to 216 and would
        // otherwise come out as "monst".
        if (nRow == kSkillOfAllClasses) {
            return std::string("all");
        }
        return std::string(sIsMonsterSkill(nRow) ? "monst" : "");
    });
    // A skill without a class gets -1 here, not an empty cell.
    Add(t, "ClassReq", [](int nRow) { return Cell(sSkillClass(nRow)); });
    Add(t, "AttackRank", [](int nRow) { return Cell(nRow % 6); });
    for (int n = 1; n <= 6; ++n) {
        Add(t, "itemclass" + std::to_string(n), [n](int nRow) { return sItemClass(nRow, n); });
    }
    Add(t, "anim", [](int nRow) { return sSkillAnim(nRow); });
    Add(t, "monanim", [](int nRow) { return sSkillMonAnim(nRow); });
    Add(t, "seqnum", [](int nRow) { return Cell(sSkillSequence(nRow)); });
    Add(t, "Durability", [](int nRow) { return Cell(nRow % 4 == 0 ? 1 : 0); });
    Add(t, "Shiver", [](int nRow) { return Cell(nRow % 9 == 0 ? 1 : 0); });
    Add(t, "UseAttackRate", [](int nRow) { return Cell(nRow % 3 == 0 ? 1 : 0); });
    Add(t, "LineOfSight", [](int nRow) { return Cell(nRow % 3); });
    Add(t, "TargetableOnly", [](int nRow) { return Cell(nRow % 5 == 1 ? 1 : 0); });
    Add(t, "SearchEnemyXY", [](int nRow) { return Cell(nRow % 7 == 2 ? 1 : 0); });
    Add(t, "SearchMonsterNear", [](int nRow) { return Cell(nRow % 11 == 3 ? 1 : 0); });
    Add(t, "SelectDead", [](int nRow) { return Cell(nRow % 13 == 4 ? 1 : 0); });
    Add(t, "SearchOpenXY", [](int nRow) { return Cell(nRow % 17 == 5 ? 1 : 0); });
    Add(t, "TargetPet", [](int nRow) { return Cell(nRow % 19 == 6 ? 1 : 0); });
    Add(t, "TargetAlly", [](int nRow) { return Cell(nRow % 23 == 7 ? 1 : 0); });
    Add(t, "range", [](int nRow) { return sSkillRange(nRow); });
    Add(t, "AttackNoMana", [](int nRow) { return Cell(nRow % 2); });
    Add(t, "reqlevel", [](int nRow) {
        int nClass = sSkillClass(nRow);
        // Two levels per position: the first skill of a class needs level 1, the last level 59.
        // Skill 44 is position 8 of class 1 and needs 17. Skills of no class need level 1.
        return Cell(nClass < 0 ? 1 : 1 + (nRow - kFirstClassSkill - nClass * kSkillsPerClass) * 2);
    });
    Add(t, "reqstr", [](int nRow) { return Cell(nRow % 4 * 10); });
    Add(t, "reqdex", [](int nRow) { return Cell(nRow % 3 * 10); });
    Add(t, "reqint", [](int nRow) { return Cell(nRow % 5 * 10); });
    Add(t, "reqvit", Number(0));
    for (int n = 1; n <= 3; ++n) {
        Add(t, "reqskill" + std::to_string(n), [n](int nRow) { return sRequiredSkill(nRow, n); });
    }
    for (int n = 1; n <= 3; ++n) {
        // The slot number is the salt, so the three columns vary separately; modulo 2 leaves 0 or
        // 1.
        Add(t, "state" + std::to_string(n), [n](int nRow) { return Cell(Mix(nRow, n, 2)); });
    }
    Add(t, "skillpage", [](int nRow) {
        int nClass = sSkillClass(nRow);
        // Ten skills to a page, so positions 0 to 9 are on page 1 and 20 to 29 on page 3. Page 0
        // means that the skill belongs to no class.
        return Cell(nClass < 0 ? 0 : 1 + (nRow - kFirstClassSkill - nClass * kSkillsPerClass) / 10);
    });
    Add(t, "skillrow", [](int nRow) { return Cell(1 + nRow % 6); });
    Add(t, "skillcolumn", [](int nRow) { return Cell(1 + nRow % 3); });
    Add(t, "iconcel", [](int nRow) { return Cell(nRow % 60); });
    Add(t, "leftskl", [](int nRow) { return Cell(nRow % 4 == 0 ? 1 : 0); });
    Add(t, "manashift", [](int nRow) { return Cell(nRow % 7 == 3 ? 6 : 8); });
    Add(t, "mana", [](int nRow) { return Cell(nRow < kFirstClassSkill ? 0 : 2 + nRow % 20); });
    Add(t, "lvlmana", [](int nRow) { return Cell(nRow % 3 == 0 ? 1 : 0); });
    Add(t, "Interrupt", [](int nRow) { return Cell(nRow % 2); });
    Add(t, "InTown", [](int nRow) { return Cell(nRow % 10 == 0 ? 1 : 0); });
    // The bound keeps out skill 217, which leaves remainder 7 as well but is a scroll or book
    // skill.
    Add(t, "Periodic", [](int nRow) { return Cell(nRow % 15 == 7 && nRow < kFirstScrollSkill ? 1 : 0); });
    /* The skills of the 20 passive rows, and no other. */
    Add(t, "Passive", [](int nRow) {
        // All of these lie between 6 and 155, so each passive skill belongs to a class.
        static const int anPassives[] = {9, 13, 18, 23, 29, 33, 37, 61, 63, 65,
                                         127, 128, 129, 134, 135, 136, 141, 145, 148, 153};
        for (int nPassive : anPassives) {
            if (nRow == nPassive) {
                return Cell(1);
            }
        }
        return Cell(0);
    });
    /* Param2 always above Param1, so the diminishing curves rise. */
    for (int n = 1; n <= 6; ++n) {
        Add(t, "Param" + std::to_string(n), [n](int nRow) {
            // An even parameter repeats the salt and offset of the odd one before it, so both
            // contain the same hash value. The even one is then higher by 20 + nRow % 30, from 20
            // to 49. In row 5, Param2 is Param1 + 25. Changing the salt in one branch only would
            // break this.
            return Cell(n % 2 == 1 ? Mix(nRow, 40 + n, 50) + n : Mix(nRow, 40 + n - 1, 50) + n - 1 + 20 + nRow % 30);
        });
    }
    /* One skill the game does not use. */
    Add(t, "InGame", [](int nRow) { return Cell(nRow == kSkillNotInGame ? 0 : 1); });
    Add(t, "Open", Number(1));
    Add(t, "Beta", Number(0));
    Add(t, "ToHit", [](int nRow) { return Cell(nRow % 8 * 5); });
    Add(t, "LevToHit", [](int nRow) { return Cell(nRow % 4 * 3); });
    Add(t, "HitShift", Number(8));
    Add(t, "SrcDam", Number(128));
    Add(t, "MinDam", [](int nRow) { return Cell(1 + nRow % 10); });
    // Uses the same remainder as MinDam, so the maximum stays above the minimum by 3 plus that
    // remainder: row 9 gives 10 and 22.
    Add(t, "MaxDam", [](int nRow) { return Cell(4 + nRow % 10 * 2); });
    Add(t, "LevDam", [](int nRow) { return Cell(nRow % 5); });
    Add(t, "EType", [](int nRow) { return Cell(nRow % 6); });
    Add(t, "EMin", [](int nRow) { return Cell(1 + nRow % 7); });
    // Tied to EMin in the same way through the remainder of 7; the gap runs from 4 to 10.
    Add(t, "EMax", [](int nRow) { return Cell(5 + nRow % 7 * 2); });
    Add(t, "ELev", [](int nRow) { return Cell(nRow % 4); });
    Add(t, "ELen", [](int nRow) { return Cell(nRow % 3 * 25); });
    // Zero in the same rows as ELen, because both depend on nRow % 3.
    Add(t, "ELevLen", [](int nRow) { return Cell(nRow % 3 * 5); });
    return t;
}

Table MakeCharTemplates() {
    /* Five templates per level, one per class, levels in ascending order. */
    static const int anLevels[] = {1, 8, 15, 24, 30};
    constexpr int kLevels = sizeof(anLevels) / sizeof(anLevels[0]);
    Table t;
    t.sName = "chartemplate";
    // Five levels times five classes make 25 rows.
    t.nRows = kLevels * NUM_CHAR_CLASSES;
    // The class changes fastest: row 7 is class 7 % 5 = 2 at the level with index 7 / 5 = 1, which
    // is 8.
    auto fnClass = [](int nRow) { return nRow % NUM_CHAR_CLASSES; };
    auto fnLevel = [](int nRow) { return anLevels[nRow / NUM_CHAR_CLASSES]; };
    Add(t, "Name", [fnClass, fnLevel](int nRow) {
        return std::string(gszCharClassNames[fnClass(nRow)]) + "Level" + Padded(fnLevel(nRow), 2);
    });
    Add(t, "class", [fnClass](int nRow) { return Cell(gszCharClassCodes[fnClass(nRow)]); });
    Add(t, "level", [fnLevel](int nRow) { return Cell(fnLevel(nRow)); });
    // The levels 1, 8, 15, 24 and 30 give the acts 1, 2, 2, 4 and 4.
    Add(t, "act", [fnLevel](int nRow) { return Cell(fnLevel(nRow) / 8 + 1); });
    Add(t, "str", [fnLevel](int nRow) { return Cell(20 + fnLevel(nRow)); });
    Add(t, "dex", [fnLevel](int nRow) { return Cell(20 + fnLevel(nRow) / 2); });
    Add(t, "int", [fnLevel](int nRow) { return Cell(15 + fnLevel(nRow) / 2); });
    Add(t, "vit", [fnLevel](int nRow) { return Cell(20 + fnLevel(nRow)); });
    Add(t, "Mana", [fnLevel](int nRow) { return Cell(10 + fnLevel(nRow) * 2); });
    Add(t, "Hitpoints", [fnLevel](int nRow) { return Cell(40 + fnLevel(nRow) * 4); });
    Add(t, "ManaRegenBonus", [](int nRow) { return Cell(nRow % 3 * 5); });
    Add(t, "Velocity", Number(0));
    Add(t, "AttackRate", [](int nRow) { return Cell(nRow % 2 * 10); });
    Add(t, "OtherRate", Number(0));
    // RightSkill takes the first skill of the class and Skill1 to Skill9 the nine after it, well
    // inside the block of 30.
    auto fnClassSkill = [fnClass](int nRow, int n) { return kFirstClassSkill + fnClass(nRow) * kSkillsPerClass + n; };
    Add(t, "RightSkill", [fnClassSkill](int nRow) { return Cell(fnClassSkill(nRow, 0)); });
    for (int n = 1; n <= 9; ++n) {
        Add(t, "Skill" + std::to_string(n), [fnClassSkill, n](int nRow) { return Cell(fnClassSkill(nRow, n)); });
    }
    for (int n = 1; n <= 9; ++n) {
        // A character has one listed skill per three levels, and later slots get lower values. At
        // level 15 the slots 1 to 5 are filled, from 1 + 15 / 4 = 4 down to 1 + 15 / 8 = 2, and
        // the rest are 0. At level 1 all nine are 0; at level 30 none is.
        Add(t, "SkillLevel" + std::to_string(n),
            [fnLevel, n](int nRow) { return Cell(n <= fnLevel(nRow) / 3 ? 1 + fnLevel(nRow) / (n + 3) : 0); });
    }
    sAddStartItems(t, 15, [fnClass](int nRow) {
        std::vector<StartItem> v = sStartItems(fnClass(nRow));
        // Drops the two blank entries of the class kit, so the extra items follow the eight real
        // ones directly.
        v.resize(8);
        // Chosen by template row rather than by class, so the armor also varies between levels.
        // The remainder keeps the index within the list.
        v.push_back({ArmorCodes()[(nRow * 3 + 8) % ArmorCodes().size()], 3, 1});
        v.push_back({"rin", 6, 1});
        v.push_back({"amu", 2, 1});
        // Fills up to the 15 entries that the item columns read; a shorter list would be indexed
        // past its end.
        while (v.size() < 15) {
            v.push_back({"", 0, 0});
        }
        return v;
    });
    return t;
}

Table MakeExperience() {
    /* Row 0 holds the maximum level; row n the experience at which level n
     * begins, up to the row that ends the last level. */
    Table t;
    t.sName = "experience";
    // Rows 0 to 100: the maximum level, the starts of levels 1 to 99, and the end of level 99.
    t.nRows = kMaxCharLevel + 2;
    // The class only names the column; the cells ignore it, so all classes share one curve.
    for (int nClass = 0; nClass < NUM_CHAR_CLASSES; ++nClass) {
        Add(t, gszCharClassNames[nClass], [](int nRow) {
            // The cast keeps the value, since sExperienceThreshold throws for anything above the
            // signed range.
            return Cell(nRow == 0 ? kMaxCharLevel : static_cast<int>(sExperienceThreshold(nRow)));
        });
    }
    return t;
}

Table MakeDifficultyLevels() {
    Table t;
    t.sName = "difficultylevels";
    t.nRows = 3;
    // Makes a cell function from the values of the three rows. They are captured by copy because
    // the function is used after fnOf has returned.
    auto fnOf = [](int n0, int n1, int n2) {
        return [n0, n1, n2](int nRow) { return Cell(nRow == 0 ? n0 : nRow == 1 ? n1 : n2); };
    };
    Add(t, "ResistPenalty", fnOf(0, -20, -50));
    Add(t, "DeathExpPenalty", fnOf(0, 5, 10));
    Add(t, "UberCodeOddsNormal", fnOf(10, 50, 100));
    Add(t, "UberCodeOddsGood", fnOf(2, 20, 50));
    Add(t, "MonsterSkillBonus", fnOf(0, 3, 7));
    Add(t, "MonsterFreezeDivisor", fnOf(1, 2, 4));
    Add(t, "MonsterColdDivisor", fnOf(1, 2, 4));
    Add(t, "AiCurseDivisor", fnOf(1, 2, 4));
    return t;
}

Table MakeInventory() {
    /* Rows 0 to 4 the classes, 5 monsters, 6 to 9 the extra player pages,
     * 10 and 11 the two container objects. gridRows holds the width and
     * gridCols the height; grids stay within 10 wide and 8 high, the rows a
     * saved item can name. */
    struct Layout {
        int nGridRows, nGridCols;
    };
    static const Layout atLayouts[] = {{10, 4}, {10, 4}, {10, 4}, {10, 4}, {10, 4}, {1, 1},
                                       {6, 8},  {10, 8}, {3, 4}, {10, 8}, {6, 4},  {10, 8}};
    constexpr int kRows = sizeof(atLayouts) / sizeof(atLayouts[0]);
    // Adding or removing a layout without changing the shared count stops the build.
    static_assert(kRows == kNumInventoryLayouts);
    Table t;
    t.sName = "inventory";
    t.nRows = kRows;
    Add(t, "invLeft", Number(320));
    Add(t, "invRight", Number(640));
    Add(t, "invTop", Number(0));
    Add(t, "invBottom", Number(432));
    Add(t, "gridRows", [](int nRow) { return Cell(atLayouts[nRow].nGridRows); });
    Add(t, "gridCols", [](int nRow) { return Cell(atLayouts[nRow].nGridCols); });
    Add(t, "gridLeft", Number(337));
    // The width comes from nGridRows despite its name: ten boxes of 29 pixels give 337 + 290 =
    // 627. A box size change has to be made here, in gridBottom, in the two box size columns and
    // in the equipment boxes below.
    Add(t, "gridRight", [](int nRow) { return Cell(337 + atLayouts[nRow].nGridRows * 29); });
    Add(t, "gridTop", Number(256));
    // The height comes from nGridCols: four boxes give 256 + 116 = 372.
    Add(t, "gridBottom", [](int nRow) { return Cell(256 + atLayouts[nRow].nGridCols * 29); });
    Add(t, "gridBoxWidth", Number(29));
    Add(t, "gridBoxHeight", Number(29));
    // An equipment slot: its top left corner in pixels, its size in grid boxes.
    struct Box {
        const char* szPrefix;
        int nLeft, nTop, nWidth, nHeight;
    };
    static const Box atBoxes[] = {{"rArm", 341, 62, 2, 4}, {"torso", 458, 91, 2, 3}, {"lArm", 574, 62, 2, 4},
                                  {"head", 458, 3, 2, 2},  {"neck", 531, 32, 1, 1},  {"rHand", 419, 178, 1, 1},
                                  {"lHand", 534, 178, 1, 1}, {"belt", 458, 181, 2, 1}, {"feet", 574, 178, 2, 2},
                                  {"gloves", 341, 178, 2, 2}};
    // The slots do not depend on the row, so all layouts get the same ones. Right and bottom edges
    // follow from the size: the torso ends at 458 + 2 x 29 = 516 and 91 + 3 x 29 = 178.
    for (const Box& tBox : atBoxes) {
        std::string sPrefix = tBox.szPrefix;
        Add(t, sPrefix + "Left", Number(tBox.nLeft));
        Add(t, sPrefix + "Right", Number(tBox.nLeft + tBox.nWidth * 29));
        Add(t, sPrefix + "Top", Number(tBox.nTop));
        Add(t, sPrefix + "Bottom", Number(tBox.nTop + tBox.nHeight * 29));
        Add(t, sPrefix + "Width", Number(tBox.nWidth));
        Add(t, sPrefix + "Height", Number(tBox.nHeight));
    }
    return t;
}

Table MakeBelts() {
    /* Row 2 is the belt of a player wearing none; rows 0, 1, 3 to 6 those of
     * the belt codes. */
    static const int anBoxes[] = {8, 8, 4, 12, 12, 16, 16};
    // One count per belt row; the build stops if the list and kNumBelts differ.
    static_assert(sizeof(anBoxes) / sizeof(anBoxes[0]) == kNumBelts);
    Table t;
    t.sName = "belts";
    t.nRows = kNumBelts;
    Add(t, "numboxes", [](int nRow) { return Cell(anBoxes[nRow]); });
    // Positions are written for 16 boxes in each row, the largest count in the list, even where
    // numboxes is smaller.
    for (int n = 1; n <= 16; ++n) {
        int nColumn = (n - 1) % 4;
        int nLine = (n - 1) / 4;
        std::string sBase = "box" + std::to_string(n);
        Add(t, sBase + "left", Number(422 + nColumn * 31));
        Add(t, sBase + "right", Number(451 + nColumn * 31));
        Add(t, sBase + "top", Number(440 - nLine * 32));
        Add(t, sBase + "bottom", Number(469 - nLine * 32));
    }
    return t;
}

}  // namespace datagen
