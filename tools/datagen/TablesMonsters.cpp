/* Monster tables: the monster classes, the unique-name word lists, treasure
 * classes, item percentages and the superuniques. */
#include <stdexcept>

#include "DATATBLS/TableConstants.h"
#include "DataGen.h"
#include "Monsters/MonsterComponentData.h"
#include "TableKit.h"

namespace datagen {

namespace {

/* Classes from this one on are town people: never spawned in the wild. */
constexpr int kFirstTownClass = 391;
/* Monster skills and the sequences monsters play. */
constexpr int kFirstMonsterSkill = 156;
// Skill columns draw 156 plus an offset below 61, so the highest skill number they can hold is
// 216.
constexpr int kNumMonsterSkills = 61;
constexpr int kNumMonsterSequences = 27;

// Maps each class to the first class of its run. The table is built on the first call and kept,
// and the many columns that draw by family go through it, so changing how runs are cut shifts all
// those columns together.
const std::vector<int>& sFamilyFirst() {
    static const std::vector<int> v = [] {
        std::vector<int> vFirst(kNumMonsterClasses);
        int nFirst = 0;
        while (nFirst < kNumMonsterClasses) {
            int nSize = 1 + Mix(nFirst, 77, 4);
            /* runs start at every base class the monster rules name, and
             * 100 to 103 is one run */
            for (int nBase : kMonsterRunStarts) {
                // Shortens the run so that a named base class opens a run of its own: from 10 with
                // size 4, a base at 12 leaves size 2. The smallest cut wins whatever the order of
                // the list. A base equal to nFirst must not count, or the size would become 0 and
                // the outer loop would not advance.
                if (nBase > nFirst && nBase < nFirst + nSize) {
                    nSize = nBase - nFirst;
                }
            }
            // Comes after the clipping so the forced size of 4 wins over it. It takes effect only
            // when a run begins exactly on this class.
            if (nFirst == kFourClassRunFirst) {
                nSize = 4;
            }
            if (nFirst == kSummonRunFirst && nSize < 2) {
                nSize = 2; /* a summoner at position 1 */
            }
            // The last run may reach past the end of the table, hence the second bound; nFirst
            // then passes the end and the outer loop stops.
            for (int n = nFirst; n < nFirst + nSize && n < kNumMonsterClasses; ++n) {
                vFirst[n] = nFirst;
            }
            nFirst += nSize;
        }
        return vFirst;
    }();
    return v;
}

// Splits the classes below 391 into four act ranges, 0 to 3: 97 * 4 / 391 is 0 and 98 * 4 / 391 is
// 1. Town people simply cycle through the acts by remainder. MonsterClassOfAct inverts the first
// case, so the two must change together.
int sAct(int nClass) { return nClass < kFirstTownClass ? nClass * 4 / kFirstTownClass : nClass % 4; }

// Climbs from 1 to 30 within each hundred classes and adds 8 per act. Class 250 is in act 2, so it
// gets 1 + 15 + 16 = 32. Levels drop at each new hundred: class 99 has 38, class 100 has 9.
int sLevel(int nClass) { return 1 + (nClass % 100) * 30 / 100 + sAct(nClass) * 8; }

/* (N) and (H) columns: the plain value, then two stronger ones. */
template <class Fn>
void sDifficultyColumns(Table& t, const std::string& sName, Fn fnValue) {
    // Each lambda holds its own copy of fnValue, so cells can still be computed after this
    // function has returned. The second argument is the difficulty, 0 to 2.
    Add(t, sName, [fnValue](int nRow) { return Cell(fnValue(nRow, 0)); });
    Add(t, sName + gszNightmareSuffix, [fnValue](int nRow) { return Cell(fnValue(nRow, 1)); });
    Add(t, sName + gszHellSuffix, [fnValue](int nRow) { return Cell(fnValue(nRow, 2)); });
}

// The salt only varies the Move column; damage and to-hit depend on level and difficulty alone, so
// attacks built here share them. Level 30 gives minimum damage 11, 33, 55 and maximum 18, 54, 90,
// and the maximum stays above the minimum at any level.
void sAttackColumns(Table& t, const std::string& sAttack, int nSalt) {
    Add(t, sAttack + "Move", [nSalt](int nRow) { return Cell(Mix(nRow, nSalt, 3) == 0 ? 1 : 0); });
    sDifficultyColumns(t, sAttack + "MinD", [](int nRow, int nDiff) { return (1 + sLevel(nRow) / 3) * (1 + nDiff * 2); });
    sDifficultyColumns(t, sAttack + "MaxD", [](int nRow, int nDiff) { return (3 + sLevel(nRow) / 2) * (1 + nDiff * 2); });
    sDifficultyColumns(t, sAttack + "ToHit", [](int nRow, int nDiff) { return 20 + sLevel(nRow) * 5 + nDiff * 200; });
}

bool sIsTown(int nClass) { return nClass >= kFirstTownClass; }

// Size is drawn from the family, so all classes of a run are equally large. Entries in
// kPointMonsterFamilies must be first classes of runs, since a later member would not match; those
// families get size 0.
int sMonsterSize(int nClass) {
    const int nFamily = MonsterFamilyFirst(nClass);
    for (int nPoint : kPointMonsterFamilies) {
        if (nFamily == nPoint) {
            return 0;
        }
    }
    return 1 + Mix(nFamily, 1, 3);
}

}  // namespace

// The index is not checked: nClass must lie between 0 and kNumMonsterClasses - 1.
int MonsterFamilyFirst(int nClass) { return sFamilyFirst()[nClass]; }

// One draw per family picks among eight slots, three of which are "hth". MakeMonStats uses the
// result both for BaseW and to decide IsMelee, which keeps the two columns consistent.
std::string MonsterBaseWeaponClass(int nClass) {
    static const char* const aszClasses[] = {"hth", "hth", "1hs", "hth", "2hs", "1ht", "bow", "2ht"};
    return aszClasses[Mix(MonsterFamilyFirst(nClass), 5, 8)];
}

bool MonsterCompositeDeath(int nClass) { return Mix(MonsterFamilyFirst(nClass), 6, 7) == 0; }

// Builds the table column by column, each a function of the row number, which is also the class
// number. Draws that use the family's first class agree across a run, while those that use nRow
// differ per class. Where two columns repeat the same Mix arguments they are tied together, so a
// salt must be changed in both places.
Table MakeMonStats() {
    Table t;
    t.sName = "monstats";
    t.nRows = kNumMonsterClasses;
    Add(t, "Class", [](int nRow) { return "Monster" + Padded(nRow, 3); });
    // Only every tenth class names a descriptor: row 120 gives MonsterKind12, other rows stay
    // empty. MonsterStrings creates keys under the same condition and padding.
    Add(t, "Descriptor", [](int nRow) { return nRow % 10 == 0 ? "MonsterKind" + Padded(nRow / 10, 2) : std::string(); });
    Add(t, "BaseId", [](int nRow) { return Cell(MonsterFamilyFirst(nRow)); });
    Add(t, "Spawned", [](int nRow) { return Cell(sIsTown(nRow) || nRow % 50 == kNeverSpawnedRemainder ? 0 : 1); });
    Add(t, "Code", [](int nRow) { return "m" + Padded(nRow, 3); });
    sDifficultyColumns(t, "MinHP", [](int nRow, int nDiff) { return (2 + sLevel(nRow) * 2) * (1 + nDiff * 3); });
    sDifficultyColumns(t, "MaxHP", [](int nRow, int nDiff) { return (5 + sLevel(nRow) * 3) * (1 + nDiff * 3); });
    Add(t, "NoMap", [](int nRow) { return Cell(sIsTown(nRow) ? 1 : 0); });
    Add(t, "SizeX", [](int nRow) { return Cell(sMonsterSize(nRow)); });
    Add(t, "SizeY", [](int nRow) { return Cell(sMonsterSize(nRow)); });
    Add(t, "Height", [](int nRow) { return Cell(1 + Mix(MonsterFamilyFirst(nRow), 2, 4)); });
    Add(t, "OverlayHeight", [](int nRow) { return Cell(Mix(MonsterFamilyFirst(nRow), 3, 4)); });
    Add(t, "Velocity", [](int nRow) { return Cell(2 + Mix(nRow, 4, 7)); });
    // A draw of 0 means no run speed. ModeRN below repeats this draw with salt 8 and bound 3, so
    // the run mode is set exactly where this cell is nonzero.
    Add(t, "Run", [](int nRow) { return Cell(Mix(nRow, 8, 3) == 0 ? 0 : 8 + Mix(nRow, 9, 6)); });
    sDifficultyColumns(t, "AC", [](int nRow, int nDiff) { return (5 + sLevel(nRow) * 3) * (1 + nDiff); });
    sDifficultyColumns(t, "Exp", [](int nRow, int nDiff) { return (10 + sLevel(nRow) * 12) * (1 + nDiff * 4); });
    sDifficultyColumns(t, "Level", [](int nRow, int nDiff) {
        // The four-class run takes fixed levels in the plain column only; its other two columns
        // use the formula. Hit points, armor and damage still follow sLevel, so the fixed levels
        // do not alter them.
        if (nDiff == 0 && nRow >= kFourClassRunFirst && nRow < kFourClassRunFirst + 4) {
            return kFourClassRunLevels[nRow - kFourClassRunFirst];
        }
        return sLevel(nRow) + nDiff * 30;
    });
    /* 255 leaves the melee range to the monster's weapon class */
    Add(t, "MeleeRng", [](int nRow) { return Cell(Mix(nRow, 10, 5) == 4 ? 255 : Mix(nRow, 10, 5)); });
    Add(t, "Rarity", [](int nRow) {
        // The -1 class is tested first, so it would win even for a town class. Town people get 0,
        // and the rest start at 1.
        return Cell(nRow == kRarityMinusOneClass ? -1 : sIsTown(nRow) ? 0 : 1 + Mix(nRow, 11, 10));
    });
    Add(t, "MinGrp", [](int nRow) { return Cell(sIsTown(nRow) ? 1 : 1 + Mix(nRow, 12, 3)); });
    // Shares salt 12 with MinGrp, so a wild group's maximum is its minimum plus 2: a draw of 1
    // gives 2 and 4.
    Add(t, "MaxGrp", [](int nRow) { return Cell(sIsTown(nRow) ? 1 : 3 + Mix(nRow, 12, 3)); });
    // The position of a name is the component index handed to MonsterDataVariations, so the order
    // matters.
    static const char* const aszPieces[] = {"HD", "TR", "LG", "RA", "LA", "RH", "LH", "SH",
                                            "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};
    /* a piece column is set where the compiled-in data gives the component
     * variations */
    auto fnHasPiece = [](int nRow, int nPiece) { return MonsterDataVariations(nRow, nPiece) > 0 ? 1 : 0; };
    for (int nPiece = 0; nPiece < 16; ++nPiece) {
        Add(t, aszPieces[nPiece], [fnHasPiece, nPiece](int nRow) { return Cell(fnHasPiece(nRow, nPiece)); });
    }
    // Counts with the same test that fills the sixteen piece columns, so the total equals their
    // sum.
    Add(t, "TotalPieces", [fnHasPiece](int nRow) {
        int nCount = 0;
        for (int nPiece = 0; nPiece < 16; ++nPiece) {
            nCount += fnHasPiece(nRow, nPiece);
        }
        return Cell(nCount);
    });
    Add(t, "BaseW", [](int nRow) { return MonsterBaseWeaponClass(nRow); });
    for (int n = 1; n <= 5; ++n) {
        Add(t, "AIParam" + std::to_string(n), [n](int nRow) { return Cell(Mix(nRow, 30 + n, 100)); });
    }
    // Position is the mode number, which the tests below rely on: 4 is ModeA1, 12 is ModeDD and 15
    // is ModeRN.
    static const char* const aszModes[kNumMonsterModes] = {
        "ModeDH", "ModeN",  "ModeW",  "ModeGH", "ModeA1", "ModeA2", "ModeB",  "ModeC",
        "ModeS1", "ModeS2", "ModeS3", "ModeS4", "ModeDD", "ModeKB", "ModeSQ", "ModeRN"};
    for (int nMode = 0; nMode < kNumMonsterModes; ++nMode) {
        Add(t, aszModes[nMode], [nMode](int nRow) {
            if (nMode <= 4 || nMode == 12) {
                return Cell(1); /* death, neutral, walk, get hit, attack, dead */
            }
            if (nMode == 15) {
                return Cell(Mix(nRow, 8, 3) == 0 ? 0 : 1); /* runs when it has a run speed */
            }
            return Cell(Mix(MonsterFamilyFirst(nRow), 40 + nMode, 3) == 0 ? 1 : 0);
        });
    }
    // Uses the same draw as ElPct, so mode 4 and 50 percent appear together or not at all. Type,
    // damage and duration are filled in regardless.
    Add(t, "ElMode", [](int nRow) { return Cell(Mix(nRow, 50, 4) == 0 ? 4 : 0); });
    Add(t, "ElType", [](int nRow) { return Cell(Mix(nRow, 51, 6)); });
    Add(t, "ElPct", [](int nRow) { return Cell(Mix(nRow, 50, 4) == 0 ? 50 : 0); });
    Add(t, "ElMinD", [](int nRow) { return Cell(1 + sLevel(nRow) / 4); });
    Add(t, "ElMaxD", [](int nRow) { return Cell(3 + sLevel(nRow) / 3); });
    Add(t, "ElDur", [](int nRow) { return Cell(Mix(nRow, 52, 3) * 25); });
    for (const char* szMissile : {"MissA1", "MissA2", "MissS1", "MissS2", "MissS3", "MissS4", "MissC", "MissSQ"}) {
        std::string sName = szMissile;
        Add(t, sName, [sName](int nRow) {
            // The salt comes from the column name, 6 * 7 + 49 = 91 for MissA1, so renaming a
            // column changes its data. One draw decides whether there is a missile, the next salt
            // picks which, and -1 stands for none.
            int nSalt = static_cast<int>(sName.size()) * 7 + sName.back();
            return Cell(Mix(nRow, nSalt, 4) == 0 ? Mix(nRow, nSalt + 1, kNumMissiles) : -1);
        });
    }
    sAttackColumns(t, "A1", 60);
    sAttackColumns(t, "A2", 61);
    sAttackColumns(t, "S1", 62);
    static const char* const aszFlags[] = {"S2Move",   "S3Move",    "S4Move",   "ToBlock",       "CMove",
                                           "Align",    "IsMelee",   "IsSel",    "IsSel2",        "NeverSel",
                                           "CorpseSel", "IsAtt",    "PetIgnore", "IsNPC",        "IsCritter",
                                           "InTown",   "Bleed",     "Shadow",   "Light",         "NoUniqueShift",
                                           "CompositeDeath"};
    for (const char* szFlag : aszFlags) {
        std::string sFlag = szFlag;
        Add(t, sFlag, [sFlag](int nRow) {
            bool bTown = sIsTown(nRow);
            if (sFlag == "IsNPC" || sFlag == "InTown") {
                return Cell(bTown ? 1 : 0);
            }
            if (sFlag == "IsAtt" || sFlag == "IsSel" || sFlag == "Bleed" || sFlag == "Shadow") {
                return Cell(1);
            }
            if (sFlag == "IsMelee") {
                return Cell(MonsterBaseWeaponClass(nRow) == "bow" ? 0 : 1);
            }
            if (sFlag == "CompositeDeath") {
                return Cell(MonsterCompositeDeath(nRow) ? 1 : 0);
            }
            if (sFlag == "ToBlock") {
                return Cell(Mix(nRow, 70, 30));
            }
            if (sFlag == "Align") {
                return Cell(bTown ? 1 : 0);
            }
            if (sFlag == "IsCritter") {
                return Cell(!bTown && Mix(nRow, 71, 25) == 0 ? 1 : 0);
            }
            // Flags without a rule of their own get a salt from name length and second character:
            // S2Move gives 6 * 13 + 50 = 128. Names added to the list need at least two characters
            // for this.
            return Cell(Mix(nRow, static_cast<int>(sFlag.size()) * 13 + sFlag[1], 5) == 0 ? 1 : 0);
        });
    }
    // Returns -1 for an empty slot. The Seq and Lvl columns call it again with the same slot
    // number, so they stay 0 where there is no skill. Only slots 1 and 2 are ever filled.
    auto fnSkill = [](int nRow, int n) { return Mix(nRow, 80 + n, 3) == 0 ? -1 : kFirstMonsterSkill + Mix(nRow, 90 + n, kNumMonsterSkills); };
    for (int n = 1; n <= 5; ++n) {
        Add(t, "Skill" + std::to_string(n), [fnSkill, n](int nRow) { return Cell(n <= 2 ? fnSkill(nRow, n) : -1); });
    }
    for (int n = 1; n <= 5; ++n) {
        Add(t, "Skill" + std::to_string(n) + "Seq", [fnSkill, n](int nRow) {
            return Cell(n <= 2 && fnSkill(nRow, n) >= 0 && Mix(nRow, 100 + n, 2) == 0 ? 1 + Mix(nRow, 110 + n, kNumMonsterSequences) : 0);
        });
    }
    for (int n = 1; n <= 5; ++n) {
        Add(t, "Skill" + std::to_string(n) + "Lvl", [fnSkill, n](int nRow) { return Cell(n <= 2 && fnSkill(nRow, n) >= 0 ? 1 + sLevel(nRow) / 10 : 0); });
    }
    Add(t, "LightR", [](int nRow) { return Cell(Mix(nRow, 120, 256)); });
    Add(t, "LightG", [](int nRow) { return Cell(Mix(nRow, 121, 256)); });
    Add(t, "LightB", [](int nRow) { return Cell(Mix(nRow, 122, 256)); });
    int nResist = 0;
    for (const char* szResist : {"DamageResist", "MagicResist", "FireResist", "LightResist", "ColdResist", "PoisonResist"}) {
        // nResist is captured by value, so each resistance keeps its own salt although the counter
        // moves on. A draw of 2 gives 20, 35 and 50 over the three difficulties.
        sDifficultyColumns(t, szResist, [nResist](int nRow, int nDiff) { return Mix(nRow, 130 + nResist, 4) * 10 + nDiff * 15; });
        ++nResist;
    }
    Add(t, "DamageRegen", [](int nRow) { return Cell(Mix(nRow, 140, 8)); });
    int nKind = 0;
    for (const char* szKind : {"eLUndead", "eHUndead", "eDemon", "eMagicUsing", "eLarge", "eSmall", "eFlying", "eOpenDoors", "eBoss", "eSpawnCol"}) {
        Add(t, szKind, [nKind](int nRow) {
            if (sIsTown(nRow)) {
                // Kind 7 is eOpenDoors, by position in the list; town people have that kind and no
                // other. Inserting a name before it would shift the test.
                return Cell(nKind == 7 ? 1 : 0);
            }
            return Cell(Mix(MonsterFamilyFirst(nRow), 150 + nKind, 6) == 0 ? 1 : 0);
        });
        ++nKind;
    }
    Add(t, "PixHeight", [](int nRow) { return Cell(40 + Mix(nRow, 160, 80)); });
    Add(t, "Interact", [](int nRow) { return Cell(sIsTown(nRow) ? 1 : 0); });
    Add(t, "SpawnComponents", [](int nRow) { return Cell(Mix(nRow, 161, 2)); });
    Add(t, "Soft", [](int nRow) { return Cell(Mix(nRow, 162, 2)); });
    Add(t, "Heart", Constant("0"));
    Add(t, "BodyPart", Constant("0"));
    for (const char* szSuffix : {"", gszNightmareSuffix, gszHellSuffix}) {
        std::string sSuffix = szSuffix;
        int nDiff = sSuffix.empty() ? 0 : sSuffix == gszNightmareSuffix ? 1 : 2;
        for (int n = 1; n <= 4; ++n) {
            Add(t, "TreasureClass" + std::to_string(n) + sSuffix, [nDiff, n](int nRow) {
                // Each act spans 12 treasure classes and each difficulty 4 within them. Act 2,
                // difficulty 1, n = 3 gives 24 + 4 + 2 = 30, or 31 when the draw is 1. The
                // remainder keeps the result inside the treasure class table.
                return Cell((sAct(nRow) * 12 + nDiff * 4 + n - 1 + Mix(nRow, 170, 2)) % kNumTreasureClasses);
            });
        }
    }
    static const char* const aszTail[] = {"SpawnPctBonus", "Killable",      "Switch",       "Restore",
                                          "NeverCount",    "HitClass",      "SplEndDeath",  "SplGetModeChart",
                                          "SplEndGeneric", "SplClientEnd",  "DeadCollision", "UnflatDead",
                                          "BloodLocal",    "DeathDamage",   "NoGfxHitTest"};
    for (const char* szTail : aszTail) {
        std::string sName = szTail;
        Add(t, sName, [sName](int nRow) {
            if (sName == "Killable") {
                return Cell(sIsTown(nRow) ? 0 : 1);
            }
            if (sName == "HitClass") {
                return Cell(1 + Mix(nRow, 180, 5));
            }
            if (sName == "SpawnPctBonus") {
                return Cell(Mix(nRow, 181, 4) * 5);
            }
            // The remaining names are salted by length and third character, so each needs at least
            // three characters; Switch gives 6 * 17 + 105 = 207.
            return Cell(Mix(nRow, static_cast<int>(sName.size()) * 17 + sName[2], 6) == 0 ? 1 : 0);
        });
    }
    Add(t, "HitTestTop", [](int nRow) { return Cell(-60 - Mix(nRow, 190, 40)); });
    Add(t, "HitTestLeft", [](int nRow) { return Cell(-16 - Mix(nRow, 191, 16)); });
    Add(t, "HitTestWidth", [](int nRow) { return Cell(32 + Mix(nRow, 192, 32)); });
    // Repeats the draw of HitTestTop, so top plus height is always 0 and the box ends at the
    // origin: a draw of 10 gives -70 and 70.
    Add(t, "HitTestHeight", [](int nRow) { return Cell(60 + Mix(nRow, 190, 40)); });
    return t;
}

namespace {

// Widens byte by byte, which suits the padded numbers passed here; a multi-byte UTF-8 character
// would be split into several units. The unsigned loop variable keeps bytes above 127 from being
// sign-extended.
std::u16string sWide(const std::string& sText) {
    std::u16string s;
    for (unsigned char c : sText) {
        s.push_back(c);
    }
    return s;
}

}  // namespace

// Supplies the texts for the keys that the table builders write into their name columns. Prefixes
// and padding widths must match on both sides for a key to be found.
std::vector<StringSpec> MonsterStrings() {
    std::vector<StringSpec> vStrings;
    for (int nClass = 0; nClass < kNumMonsterClasses; ++nClass) {
        std::u16string sText = u"Monster " + sWide(Padded(nClass, 3));
        if (nClass == kLongMonsterNameClass) {
            /* longer than a monster row keeps */
            sText = u"Warden of the Drowned Bell Tower beneath the Old Salt Road Gate";
            sText.push_back(u'\u00C6');
            // The length counts UTF-16 units, including the character just appended. An edit to
            // the text or the constant that breaks the match stops generation with an exception.
            if (sText.size() != kLongMonsterNameLength) {
                throw std::logic_error("the long monster name has the wrong length");
            }
        }
        vStrings.push_back({"Monster" + Padded(nClass, 3), sText, 0});
        if (nClass % 10 == 0) {
            vStrings.push_back({"MonsterKind" + Padded(nClass / 10, 2), u"Kind " + sWide(Padded(nClass / 10, 2)), 0});
        }
    }
    static const char* const aszKeys[] = {"UniqueTitle", "UniquePrefix", "UniqueSuffix", "UniqueAppellation"};
    static const char16_t* const awszWords[] = {u"Title ", u"Prefix ", u"Suffix ", u"Appellation "};
    for (int nList = 0; nList < 4; ++nList) {
        // 24 is the longest of the four lists in MakeUniqueNames; the shorter ones leave their
        // higher keys unused.
        for (int nRow = 0; nRow < 24; ++nRow) {
            vStrings.push_back({aszKeys[nList] + Padded(nRow, 2), awszWords[nList] + sWide(Padded(nRow, 2)), 0});
        }
    }
    // Must cover the 40 rows of MakeSuperUniques.
    for (int nRow = 0; nRow < 40; ++nRow) {
        vStrings.push_back({"SuperUnique" + Padded(nRow, 2), u"Super Unique " + sWide(Padded(nRow, 2)), 0});
    }
    return vStrings;
}

// nList picks the table name, key prefix and row count from three parallel arrays and must be 0 to
// 3. The prefixes must equal those in MonsterStrings.
Table MakeUniqueNames(int nList) {
    static const char* const aszNames[] = {"uniquetitle", "uniqueprefix", "uniquesuffix", "uniqueappellation"};
    static const char* const aszKeys[] = {"UniqueTitle", "UniquePrefix", "UniqueSuffix", "UniqueAppellation"};
    static const int anRows[] = {12, 24, 24, 16};
    Table t;
    t.sName = aszNames[nList];
    t.nRows = anRows[nList];
    std::string sKey = aszKeys[nList];
    Add(t, "Name", [sKey, nList](int nRow) {
        // One row of the title list deliberately has an empty name; the other lists name all their
        // rows.
        return nList == 0 && nRow == kEmptyUniqueTitleRow ? std::string() : sKey + Padded(nRow, 2);
    });
    for (int n = 1; n <= 36; ++n) {
        // nRow * 4 + nList is different for each pair of row and list, such as 22 for row 5 of
        // list 2, so no two lists feed Mix the same input.
        Add(t, "MonType" + std::to_string(n), [nList, n](int nRow) { return Cell(Mix(nRow * 4 + nList, n, 3) == 0 ? 1 : 0); });
    }
    return t;
}

Table MakeTreasureClasses() {
    /* Lists of item codes; the codes behind NumCodes stay empty. */
    auto ptCodes = std::make_shared<std::vector<std::string>>();
    // Pools the three code lists in a fixed order, on which the picks below depend. The shared
    // pointer lets thirty column lambdas use one pool and keeps it alive after this function
    // returns.
    for (const std::vector<std::string>* pvList : {&WeaponCodes(), &ArmorCodes(), &MiscCodes()}) {
        ptCodes->insert(ptCodes->end(), pvList->begin(), pvList->end());
    }
    Table t;
    t.sName = "treasureclass";
    t.nRows = kNumTreasureClasses;
    auto fnCount = [](int nRow) { return 1 + Mix(nRow, 200, 30); };
    Add(t, "NumCodes", [fnCount](int nRow) { return Cell(fnCount(nRow)); });
    for (int n = 1; n <= 30; ++n) {
        Add(t, "Code" + std::to_string(n), [ptCodes, fnCount, n](int nRow) {
            if (n > fnCount(nRow)) {
                return std::string();
            }
            // Steps through the pool by row and column and wraps at its end: row 2, n = 3 gives
            // 107 before the remainder. The pool must hold at least one code, or this divides by
            // zero.
            return (*ptCodes)[(nRow * 37 + n * 11) % ptCodes->size()];
        });
    }
    return t;
}

Table MakeMonItemPercents() {
    Table t;
    t.sName = "monitempercent";
    t.nRows = kNumMonItemPercents;
    Add(t, "HeartPercent", [](int nRow) { return Cell(nRow * 5); });
    Add(t, "BodyPartPercent", [](int nRow) { return Cell(nRow * 4); });
    // Reaches 100 at row 8, while ComponentPercent falls to 0 at row 10, so the row count limits
    // how far these formulas can be used.
    Add(t, "TreasureClassPercent", [](int nRow) { return Cell(60 + nRow * 5); });
    Add(t, "ComponentPercent", [](int nRow) { return Cell(100 - nRow * 10); });
    return t;
}

Table MakeSuperUniques() {
    Table t;
    t.sName = "superuniques";
    t.nRows = 40;
    Add(t, "Name", [](int nRow) { return "SuperUnique" + Padded(nRow, 2); });
    // The remainder keeps superuniques out of the town classes: row 5 gives 498 % 391 = 107. As 97
    // and 391 share no factor, the 40 rows get 40 different classes.
    Add(t, "Class", [](int nRow) { return Cell((nRow * 97 + 13) % kFirstTownClass); });
    Add(t, "Mod1", [](int nRow) { return Cell(1 + Mix(nRow, 210, 20)); });
    Add(t, "Mod2", [](int nRow) { return Cell(Mix(nRow, 211, 3) == 0 ? 0 : 1 + Mix(nRow, 212, 20)); });
    Add(t, "Mod3", [](int nRow) { return Cell(Mix(nRow, 213, 2) == 0 ? 0 : 1 + Mix(nRow, 214, 20)); });
    Add(t, "MinGrp", [](int nRow) { return Cell(Mix(nRow, 215, 4)); });
    // Starts at 3, the highest value MinGrp can draw, so the maximum is not below the minimum
    // although the two draws are independent.
    Add(t, "MaxGrp", [](int nRow) { return Cell(3 + Mix(nRow, 216, 4)); });
    return t;
}

}  // namespace datagen

namespace datagen {

// Finds the n-th class of an act, with nAct from 0 to 3 and n not negative. Adding 3 before
// dividing rounds the bounds up to match sAct: act 1 runs from 98 up to but not including 196.
int MonsterClassOfAct(int nAct, int n) {
    /* the classes below the town people, in four equal act ranges */
    int nFirst = (nAct * kFirstTownClass + 3) / 4;
    int nEnd = ((nAct + 1) * kFirstTownClass + 3) / 4;
    // Wraps n around the act's range, so any count works: act 1 with n = 100 gives 98 + 2 = 100.
    return nFirst + n % (nEnd - nFirst);
}

}  // namespace datagen
