/* Missiles, overlays, objects, object groups and shrines. */
#include <stdexcept>

#include "TableKit.h"

namespace datagen {

namespace {

/* Object classes with a special part: doors, the two containers whose
 * inventories have layouts, and the arrival objects of preset levels. */
bool sIsDoor(int nClass) { return nClass == 91 || nClass == 92 || (nClass >= 13 && nClass <= 16); }
// Classes that leave 5 when divided by 23 (5, 28, 51, 74 and so on) count as containers, while 338
// and 339 leave 16 and 17 and so have to be named. The object kinds can overlap: 120 = 5 * 23 + 5
// is an arrival class as well, so code that picks a single kind depends on the order of its tests.
bool sIsContainer(int nClass) { return nClass == 338 || nClass == 339 || nClass % 23 == 5; }
bool sIsArrival(int nClass) { return nClass == 119 || nClass == 120 || nClass == 156 || nClass == 157; }
// Shrine classes are one unbroken run from 60, one for each row of the shrines table, so nClass -
// 60 is the shrine's index from 0. With more than 31 shrines the run would reach the door at 91.
bool sIsShrine(int nClass) { return nClass >= 60 && nClass < 60 + kNumShrines; }

/* Rows for every branch of an object's collision bits: doors that block
 * vision (0x806), a door that blocks only missiles (0x804), a door that
 * blocks neither (0x400); the containers' sub-class (0x8000, one of them
 * also blocking missiles), two pillars that block missiles (0x404), and
 * every other row (0x400). */
bool sBlocksVision(int nClass) {
    // Whatever passes this test also passes sBlocksMissiles, which leaves out only the open
    // doorway. No row can therefore block vision and still let missiles through.
    return sIsDoor(nClass) && nClass != kDoorBlockingMissilesClass && nClass != kOpenDoorwayClass;
}
bool sBlocksMissiles(int nClass) {
    // The door that blocks only missiles is not excluded here, which is all that sets it apart
    // from sBlocksVision. The pillars and the container are matched by class number alone, outside
    // the door test.
    return (sIsDoor(nClass) && nClass != kOpenDoorwayClass) || nClass == kPillarClasses[0] ||
           nClass == kPillarClasses[1] || nClass == kContainerBlockingMissilesClass;
}

// Modes are numbered from 0 without gaps, so this one count decides which of an object's mode
// columns are filled, and whether it gets an operate range and function. It must stay within 1 to
// 8, because MakeObjects writes columns for modes 0 to 7.
int sObjectModeCount(int nClass) {
    // This test comes before the shrine test, so a class that is both gets three modes. Class 74
    // is such a case once there are more than 14 shrines.
    if (sIsDoor(nClass) || sIsContainer(nClass)) {
        return 3; /* neutral, operating, opened */
    }
    if (sIsShrine(nClass)) {
        return 2;
    }
    // With Mix returning 0 to 2 for a bound of 3, other objects get one to three modes. A count of
    // 1 leaves just the neutral mode, and such an object cannot be operated.
    return 1 + Mix(nClass, 1, 3);
}

}  // namespace

// Builds one string per object class. The key, such as Object007 for class 7, is formed in the
// same way as the Name column in MakeObjects, so the two must change together or the rows lose
// their text.
std::vector<StringSpec> ObjectStrings() {
    std::vector<StringSpec> vStrings;
    for (int nClass = 0; nClass < kNumObjects; ++nClass) {
        std::u16string sText = u"Object ";
        for (char c : Padded(nClass, 3)) {
            // Widening one char at a time is enough here because the padded number holds only
            // ASCII digits.
            sText.push_back(static_cast<char16_t>(c));
        }
        if (nClass == kLongObjectNameClass) {
            /* longer than an object row keeps, with a letter beyond ASCII */
            sText = u"Shrine of the Seven Winds that Blow across the Salt Flats of \u00C6rendale";
            // size() counts UTF-16 units, and the letter beyond ASCII takes one, so this text has
            // 69. Editing the text without changing kLongObjectNameLength stops the generator here
            // instead of silently changing what the long name tests.
            if (sText.size() != kLongObjectNameLength) {
                throw std::logic_error("the long object name has the wrong length");
            }
        }
        // The long name replaces only the text. Its key keeps the regular form, so the object row
        // still finds it.
        vStrings.push_back({"Object" + Padded(nClass, 3), sText, 0});
    }
    return vStrings;
}

// Each column is a function from row number to cell text, and most cells come from Mix with the
// row, a salt of the column's own and a bound. Giving two columns the same salt and bound would
// make them repeat each other row by row.
Table MakeMissiles() {
    Table t;
    t.sName = "missiles";
    t.nRows = kNumMissiles;
    Add(t, "Vel", [](int nRow) { return Cell(4 + Mix(nRow, 1, 20)); });
    // The ranges are set apart on purpose: with Mix below its bound, Vel is 4 to 23 and MaxVel 24
    // to 33, so no missile starts faster than its maximum.
    Add(t, "MaxVel", [](int nRow) { return Cell(24 + Mix(nRow, 2, 10)); });
    Add(t, "Accel", [](int nRow) { return Cell(Mix(nRow, 3, 3)); });
    Add(t, "Range", [](int nRow) { return Cell(20 + Mix(nRow, 4, 200)); });
    Add(t, "LevRange", [](int nRow) { return Cell(Mix(nRow, 5, 10)); });
    for (const char* szByte : {"Light", "Flicker", "Red", "Green", "Blue"}) {
        std::string sName = szByte;
        // The salt is the sum of the first two letters: 76 + 105 = 181 for Light and 82 + 101 =
        // 183 for Red. The five names give five different sums; a new name has to keep that so.
        // Light is bounded by 12 and the others by 256, the range of a byte.
        Add(t, sName, [sName](int nRow) { return Cell(Mix(nRow, sName[0] + sName[1], sName == "Light" ? 12 : 256)); });
    }
    Add(t, "InitSteps", [](int nRow) { return Cell(Mix(nRow, 6, 3)); });
    Add(t, "Activate", [](int nRow) { return Cell(Mix(nRow, 7, 2)); });
    Add(t, "LoopAnim", [](int nRow) { return Cell(Mix(nRow, 8, 2)); });
    Add(t, "CelFile", [](int nRow) { return "Missile" + Padded(nRow, 3); });
    /* one missile without frames, whose animation stands still */
    Add(t, "AnimLen", [](int nRow) { return Cell(nRow == kMissileWithoutFrames ? 0 : 1 + Mix(nRow, 9, 16)); });
    Add(t, "RandStart", [](int nRow) { return Cell(Mix(nRow, 10, 2)); });
    static const char* const aszBytes[] = {
        "SubLoop",  "SubStart", "SubStop",     "CollideType", "Collision", "CollideKill", "CollideFriend",
        "LastCollide", "CanDestroy", "ClientSend", "NextHit",  "NextDelay", "Size",        "ToHit",
        "AlwaysExplode", "Explosion", "NeverDup", "ReturnFire", "GetHit",  "KnockBack",   "Trans",
        "Qty",      "Pierce"};
    // The 23 names below take salts 20 to 42 in list order, clear of the 50 where Param1 starts.
    // Inserting a name in the middle shifts the salt, and so the values, of every column after it.
    int nSalt = 20;
    for (const char* szByte : aszBytes) {
        std::string sName = szByte;
        // Columns not named here are flags with the value 0 or 1.
        int nModulo = sName == "CollideType" ? 8 : sName == "Size" ? 4 : sName == "Qty" ? 5 : 2;
        // Salt and bound are captured by value, since nSalt moves on with the next name and both
        // are gone once the loop ends.
        Add(t, sName, [nSalt, nModulo](int nRow) { return Cell(Mix(nRow, nSalt, nModulo)); });
        ++nSalt;
    }
    Add(t, "Param1", [](int nRow) { return Cell(Mix(nRow, 50, 30)); });
    Add(t, "Param2", [](int nRow) { return Cell(Mix(nRow, 51, 30)); });
    Add(t, "Open", Number(1));
    Add(t, "Beta", Number(0));
    Add(t, "SpecialSetup", [](int nRow) { return Cell(Mix(nRow, 52, 8)); });
    // One salt decides whether the missile has a skill and a second picks which, so the choice of
    // skill does not depend on the first draw. Rows without one hold -1, because 0 is itself a
    // possible result of the pick.
    Add(t, "Skill", [](int nRow) { return Cell(Mix(nRow, 53, 3) == 0 ? Mix(nRow, 54, kNumSkills) : -1); });
    Add(t, "HitShift", Number(8));
    Add(t, "SrcDamage", Number(128));
    Add(t, "MinDamage", [](int nRow) { return Cell(1 + Mix(nRow, 55, 10)); });
    // MinDamage is 1 to 10 and MaxDamage 11 to 20, so the minimum stays below the maximum in every
    // row. EMin and EMax keep the same rule with 1 to 8 and 9 to 16.
    Add(t, "MaxDamage", [](int nRow) { return Cell(11 + Mix(nRow, 56, 10)); });
    Add(t, "LevDamage", [](int nRow) { return Cell(Mix(nRow, 57, 4)); });
    Add(t, "EType", [](int nRow) { return Cell(Mix(nRow, 58, 6)); });
    Add(t, "EMin", [](int nRow) { return Cell(1 + Mix(nRow, 59, 8)); });
    Add(t, "EMax", [](int nRow) { return Cell(9 + Mix(nRow, 60, 8)); });
    Add(t, "ELevel", [](int nRow) { return Cell(Mix(nRow, 61, 4)); });
    Add(t, "ELen", [](int nRow) { return Cell(Mix(nRow, 62, 4) * 25); });
    Add(t, "ELevelLen", [](int nRow) { return Cell(Mix(nRow, 63, 4) * 5); });
    Add(t, "HitClass", [](int nRow) { return Cell(Mix(nRow, 64, 16)); });
    Add(t, "NumDirections", [](int nRow) { return Cell(Mix(nRow, 65, 2) ? 16 : 8); });
    Add(t, "LocalBlood", [](int nRow) { return Cell(Mix(nRow, 66, 3)); });
    return t;
}

Table MakeOverlays() {
    Table t;
    t.sName = "overlay";
    t.nRows = kNumOverlays;
    Add(t, "Filename", [](int nRow) { return "Overlay" + Padded(nRow, 3); });
    Add(t, "Frames", [](int nRow) { return Cell(4 + Mix(nRow, 1, 20)); });
    Add(t, "PreDraw", [](int nRow) { return Cell(Mix(nRow, 2, 2)); });
    Add(t, "1ofN", [](int nRow) { return Cell(1 + Mix(nRow, 3, 3)); });
    // NumDirections below repeats this salt and bound, so the rows flagged here are exactly those
    // with 8 directions and the rest have 1. Change both together.
    Add(t, "Dir", [](int nRow) { return Cell(Mix(nRow, 4, 4) == 0 ? 1 : 0); });
    Add(t, "Open", Number(1));
    Add(t, "Beta", Number(0));
    Add(t, "Xoffset", [](int nRow) { return Cell(Mix(nRow, 5, 9) - 4); });
    Add(t, "Yoffset", [](int nRow) { return Cell(Mix(nRow, 6, 9) - 4); });
    for (int n = 1; n <= 4; ++n) {
        // Heights 1 to 4 use salts 7 to 10, which fit between Yoffset at 6 and AnimRate at 11. A
        // fifth height would share its salt with AnimRate.
        Add(t, "Height" + std::to_string(n), [n](int nRow) { return Cell(Mix(nRow, 6 + n, 100)); });
    }
    // Gives 256 to 384 in steps of 32.
    Add(t, "AnimRate", [](int nRow) { return Cell(256 + Mix(nRow, 11, 5) * 32); });
    Add(t, "InitRadius", [](int nRow) { return Cell(Mix(nRow, 12, 3) == 0 ? 3 : 0); });
    Add(t, "Radius", [](int nRow) { return Cell(Mix(nRow, 13, 3) == 0 ? 6 : 0); });
    Add(t, "LoopWaitTime", [](int nRow) { return Cell(Mix(nRow, 14, 4) * 10); });
    Add(t, "Trans", [](int nRow) { return Cell(Mix(nRow, 15, 3)); });
    Add(t, "Red", [](int nRow) { return Cell(Mix(nRow, 16, 256)); });
    Add(t, "Green", [](int nRow) { return Cell(Mix(nRow, 17, 256)); });
    Add(t, "Blue", [](int nRow) { return Cell(Mix(nRow, 18, 256)); });
    Add(t, "NumDirections", [](int nRow) { return Cell(Mix(nRow, 4, 4) == 0 ? 8 : 1); });
    Add(t, "LocalBlood", Number(0));
    return t;
}

Table MakeObjects() {
    const std::vector<std::string>& vTokens = ObjectTypeTokens();
    Rows<std::string> pTokens = Share(vTokens);
    Table t;
    t.sName = "objects";
    t.nRows = kNumObjects;
    // Returns an int rather than a bool because the Mode columns pass the result straight to Cell.
    // The lambda has no captures, so the column functions can hold cheap copies of it.
    auto fnHasMode = [](int nRow, int nMode) { return nMode < sObjectModeCount(nRow) ? 1 : 0; };
    Add(t, "Name", [](int nRow) { return "Object" + Padded(nRow, 3); });
    // ObjectTypeTokens makes exactly kNumObjects tokens, the same number as the rows, so the
    // unchecked index stays in range.
    Add(t, "Token", [pTokens](int nRow) { return (*pTokens)[nRow]; });
    Add(t, "SpawnMax", [](int nRow) { return Cell(1 + Mix(nRow, 1, 4)); });
    for (int n = 0; n <= 7; ++n) {
        Add(t, "Selectable" + std::to_string(n), [n](int nRow) {
            // Only the neutral mode can be selected, and only for doors, containers, shrines and
            // arrival objects. Columns 1 to 7 are 0 in every row.
            return Cell(n == 0 && (sIsDoor(nRow) || sIsContainer(nRow) || sIsShrine(nRow) || sIsArrival(nRow)) ? 1 : 0);
        });
    }
    Add(t, "TrapProb", [](int nRow) { return Cell(sIsContainer(nRow) ? 10 : 0); });
    Add(t, "SizeX", [](int nRow) { return Cell(1 + Mix(nRow, 2, 3)); });
    Add(t, "SizeY", [](int nRow) { return Cell(1 + Mix(nRow, 3, 3)); });
    for (int n = 0; n <= 7; ++n) {
        Add(t, "FrameCnt" + std::to_string(n), [n, fnHasMode](int nRow) {
            // Tested before the mode count, so this class has 17 frames in mode 2 whatever
            // sObjectModeCount returns for it.
            if (nRow == kSeventeenFramesClass && n == 2) {
                return Cell(17);
            }
            // A mode the object has gets at least one frame, and a mode it lacks gets 0.
            return Cell(fnHasMode(nRow, n) ? 1 + Mix(nRow, 10 + n, 24) : 0);
        });
    }
    for (int n = 0; n <= 7; ++n) {
        Add(t, "FrameDelta" + std::to_string(n), [n, fnHasMode](int nRow) { return Cell(fnHasMode(nRow, n) ? 256 : 0); });
    }
    for (const char* szGroup : {"CycleAnim", "Lit", "BlocksLight", "HasCollision"}) {
        std::string sGroup = szGroup;
        for (int n = 0; n <= 7; ++n) {
            Add(t, sGroup + std::to_string(n), [sGroup, n, fnHasMode](int nRow) {
                if (!fnHasMode(nRow, n)) {
                    return Cell(0);
                }
                if (sGroup == "HasCollision") {
                    // A door stops colliding once it is opened, which is mode 2. Containers and
                    // other objects collide in every mode they have.
                    return Cell(sIsDoor(nRow) && n == 2 ? 0 : 1);
                }
                // The salt is the length of the name plus five per mode: 9, 14, 19 for CycleAnim,
                // 3, 8, 13 for Lit and 11, 16, 21 for BlocksLight. The lengths differ modulo 5, so
                // the three series never meet. Renaming a group can change its values.
                return Cell(Mix(nRow, static_cast<int>(sGroup.size()) + n * 5, 2));
            });
        }
    }
    Add(t, "IsAttackable0", [](int nRow) { return Cell(sIsContainer(nRow) ? 1 : 0); });
    for (int n = 0; n <= 7; ++n) {
        Add(t, "Start" + std::to_string(n), Number(0));
    }
    for (int n = 0; n <= 7; ++n) {
        Add(t, "OrderFlag" + std::to_string(n), [n](int nRow) { return Cell(n == 0 ? Mix(nRow, 30, 3) : 0); });
    }
    Add(t, "EnvEffect", [](int nRow) { return Cell(Mix(nRow, 31, 5) == 0 ? 1 : 0); });
    Add(t, "IsDoor", [](int nRow) { return Cell(sIsDoor(nRow) ? 1 : 0); });
    Add(t, "BlocksVis", [](int nRow) { return Cell(sBlocksVision(nRow) ? 1 : 0); });
    // Doors alternate by class number: 13 gets 2, 14 gets 1, 91 gets 2 and 92 gets 1. Everything
    // else has 0.
    Add(t, "Orientation", [](int nRow) { return Cell(sIsDoor(nRow) ? 1 + nRow % 2 : 0); });
    Add(t, "PreOperate", [](int nRow) { return Cell(Mix(nRow, 32, 9) == 0 ? 1 : 0); });
    Add(t, "Trans", [](int nRow) { return Cell(Mix(nRow, 33, 3)); });
    for (int n = 0; n <= 7; ++n) {
        Add(t, "Mode" + std::to_string(n), [n, fnHasMode](int nRow) { return Cell(fnHasMode(nRow, n)); });
    }
    Add(t, "Xoffset", [](int nRow) { return Cell(Mix(nRow, 34, 33) - 16); });
    Add(t, "Yoffset", [](int nRow) { return Cell(Mix(nRow, 35, 33) - 16); });
    Add(t, "Draw", Number(1));
    for (const char* szPiece : {"HD", "TR", "LG", "RA", "LA", "RH", "LH", "SH", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}) {
        std::string sPiece = szPiece;
        Add(t, sPiece, [sPiece](int nRow) { return Cell(sPiece == "TR" && Mix(nRow, 36, 4) == 0 ? 1 : 0); });
    }
    // Uses the same salt and bound as the TR column above, the only piece ever set, so the total
    // agrees with the piece flags.
    Add(t, "TotalPieces", [](int nRow) { return Cell(Mix(nRow, 36, 4) == 0 ? 1 : 0); });
    // XSpace and YSpace repeat the draws of SizeX and SizeY, so an object's space equals its size.
    Add(t, "XSpace", [](int nRow) { return Cell(1 + Mix(nRow, 2, 3)); });
    Add(t, "YSpace", [](int nRow) { return Cell(1 + Mix(nRow, 3, 3)); });
    Add(t, "Red", [](int nRow) { return Cell(Mix(nRow, 37, 256)); });
    Add(t, "Green", [](int nRow) { return Cell(Mix(nRow, 38, 256)); });
    Add(t, "Blue", [](int nRow) { return Cell(Mix(nRow, 39, 256)); });
    /* 0x1 shrine, 0x2 door, 0x4 container, 0x40 the arrival object of a preset level */
    Add(t, "SubClass", [](int nRow) {
        // The bits are combined, not chosen between, so an object of two kinds carries both: class
        // 120 gets 0x4 | 0x40 = 0x44.
        return Cell((sIsShrine(nRow) ? 0x1 : 0) | (sIsDoor(nRow) ? 0x2 : 0) | (sIsContainer(nRow) ? 0x4 : 0) |
                    (sIsArrival(nRow) ? 0x40 : 0));
    });
    Add(t, "NameOffset", [](int nRow) { return Cell(Mix(nRow, 40, 40) - 20); });
    Add(t, "MonsterOK", [](int nRow) { return Cell(sIsDoor(nRow) ? 1 : 0); });
    // An object with a single mode has nothing to change to, so its range is 0, and OperateFn is 0
    // by the same test.
    Add(t, "OperateRange", [](int nRow) { return Cell(sObjectModeCount(nRow) > 1 ? 2 + Mix(nRow, 41, 3) : 0); });
    // The functions run 1 to 8 and then repeat: class 60 gets 1, 67 gets 8 and 68 gets 1 again.
    // That is one more than the Code of the matching shrines row, so 0 is left for objects that
    // are not shrines.
    Add(t, "ShrineFunction", [](int nRow) { return Cell(sIsShrine(nRow) ? 1 + (nRow - 60) % 8 : 0); });
    Add(t, "Act", [](int nRow) { return Cell(Mix(nRow, 42, 5)); });
    Add(t, "Lockable", [](int nRow) { return Cell(sIsContainer(nRow) || sIsDoor(nRow) ? 1 : 0); });
    Add(t, "Gore", [](int nRow) { return Cell(Mix(nRow, 43, 7) == 0 ? 1 : 0); });
    Add(t, "Restore", [](int nRow) { return Cell(sIsShrine(nRow) ? 1 : 0); });
    Add(t, "RestoreVirgins", Number(0));
    Add(t, "Sync", [](int nRow) { return Cell(Mix(nRow, 44, 6) == 0 ? 1 : 0); });
    Add(t, "Flicker", [](int nRow) { return Cell(Mix(nRow, 45, 8) == 0 ? 1 : 0); });
    for (int n = 0; n <= 7; ++n) {
        Add(t, "Parm" + std::to_string(n), [n](int nRow) { return Cell(Mix(nRow, 50 + n, 10)); });
    }
    Add(t, "nTgtFX", [](int nRow) { return Cell(Mix(nRow, 60, 3)); });
    Add(t, "nTgtFY", [](int nRow) { return Cell(Mix(nRow, 61, 3)); });
    Add(t, "nTgtBX", [](int nRow) { return Cell(Mix(nRow, 62, 3)); });
    Add(t, "nTgtBY", [](int nRow) { return Cell(Mix(nRow, 63, 3)); });
    Add(t, "Damage", [](int nRow) { return Cell(sIsContainer(nRow) ? 0 : Mix(nRow, 64, 4)); });
    Add(t, "CollisionSubst", [](int nRow) { return Cell(Mix(nRow, 65, 10) == 0 ? 1 : 0); });
    Add(t, "Left", [](int nRow) { return Cell(-20 - Mix(nRow, 66, 20)); });
    Add(t, "Top", [](int nRow) { return Cell(-60 - Mix(nRow, 67, 40)); });
    Add(t, "Width", [](int nRow) { return Cell(40 + Mix(nRow, 68, 40)); });
    Add(t, "Height", [](int nRow) { return Cell(60 + Mix(nRow, 69, 60)); });
    Add(t, "Beta", Number(0));
    Add(t, "InitFn", [](int nRow) { return Cell(Mix(nRow, 70, 20)); });
    // The container test wins where a class is also a shrine.
    Add(t, "PopulateFn", [](int nRow) { return Cell(sIsContainer(nRow) ? 1 : sIsShrine(nRow) ? 3 : 0); });
    Add(t, "OperateFn", [](int nRow) { return Cell(sObjectModeCount(nRow) > 1 ? 1 + Mix(nRow, 71, 30) : 0); });
    Add(t, "ClientFn", [](int nRow) { return Cell(Mix(nRow, 72, 10)); });
    Add(t, "Overlay", [](int nRow) { return Cell(Mix(nRow, 73, 6) == 0 ? 1 : 0); });
    Add(t, "BlockMissile", [](int nRow) { return Cell(sBlocksMissiles(nRow) ? 1 : 0); });
    Add(t, "DrawUnder", [](int nRow) { return Cell(Mix(nRow, 74, 8) == 0 ? 1 : 0); });
    Add(t, "OpenWarp", [](int nRow) { return Cell(sIsArrival(nRow) ? 1 : 0); });
    Add(t, "AutoMap", [](int nRow) { return Cell(Mix(nRow, 75, 3) == 0 ? 300 + nRow : 0); });
    return t;
}

Table MakeObjGroups() {
    Table t;
    t.sName = "objgroup";
    t.nRows = kNumObjGroups;
    for (int n = 0; n <= 7; ++n) {
        // For row 0 this gives 1, 8, 15 up to 50; for row 11 it starts at 342 % 338 = 4. The
        // remainder keeps clear of classes 338 and 339, and the eight members of a row differ
        // because they span only 49.
        Add(t, "ID" + std::to_string(n), [n](int nRow) { return Cell((nRow * 31 + n * 7 + 1) % 338); });
    }
    for (int n = 0; n <= 7; ++n) {
        // Only the first four members have a density and a probability, although all eight have an
        // ID. The two limits of 4 must stay equal.
        Add(t, "DENSITY" + std::to_string(n), [n](int nRow) { return Cell(n < 4 ? 1 + Mix(nRow, n, 8) : 0); });
    }
    for (int n = 0; n <= 7; ++n) {
        /* four members share 100 */
        Add(t, "PROB" + std::to_string(n), [n](int) { return Cell(n < 4 ? 25 : 0); });
    }
    Add(t, "SHRINES", [](int nRow) { return Cell(nRow % 4 == 0 ? 1 : 0); });
    Add(t, "WELLS", [](int nRow) { return Cell(nRow % 5 == 0 ? 1 : 0); });
    return t;
}

Table MakeShrines() {
    Table t;
    t.sName = "shrines";
    t.nRows = kNumShrines;
    Add(t, "Code", [](int nRow) { return Cell(nRow % 8); });
    Add(t, "Arg0", [](int nRow) { return Cell(Mix(nRow, 1, 100)); });
    Add(t, "Arg1", [](int nRow) { return Cell(Mix(nRow, 2, 100)); });
    // Every third shrine has no duration: row 0 gives 0, row 1 gives 1600, row 2 gives 1700 and
    // row 3 gives 0 again.
    Add(t, "Duration in frames", [](int nRow) { return Cell(nRow % 3 == 0 ? 0 : 1500 + nRow * 100); });
    // Every fourth row has a reset time of 0. The others get 2 to 6 minutes, such as 2 + 7 % 5 = 4
    // for row 7.
    Add(t, "reset time in minutes", [](int nRow) { return Cell(nRow % 4 == 0 ? 0 : 2 + nRow % 5); });
    Add(t, "rarity", [](int nRow) { return Cell(1 + nRow % 4); });
    Add(t, "view name", [](int nRow) { return "ShrineName" + Padded(nRow, 2); });
    Add(t, "niftyphrase", [](int nRow) { return "ShrinePhrase" + Padded(nRow, 2); });
    Add(t, "effectclass", [](int nRow) { return Cell(nRow % 5); });
    Add(t, "LevelMin", [](int nRow) { return Cell(nRow / 4); });
    return t;
}

}  // namespace datagen
