/* Unit token tables: type and mode tokens of players, monsters and objects,
 * the component tokens and the armour tokens. Type tokens of the three kinds
 * of unit never share a first letter, so the animation records built from
 * them never collide. */
#include <cstring>
#include <stdexcept>

#include "DATATBLS/TableConstants.h"
#include "TableKit.h"

namespace datagen {

namespace {

constexpr const char kszAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Names an index with two characters, counting in 36s: the second runs through the alphabet and
// the first steps on after each full run. With first letters CDEFGHIJ, index 37 gives D1. The
// index must not be negative, since only the upper end is checked.
std::string sToken(const char* szFirstLetters, int nIndex) {
    // Eight first letters allow 288 tokens and fourteen allow 504. Going past that throws, because
    // wrapping round would give two types the same token.
    if (nIndex / 36 >= static_cast<int>(std::strlen(szFirstLetters))) {
        throw std::logic_error("more tokens than two characters can name");
    }
    std::string s;
    s += szFirstLetters[nIndex / 36];
    s += kszAlphabet[nIndex % 36];
    return s;
}

// In the order of MonsterModeTokens, since sTokenTable uses the mode number as the index here.
const char* const kaszDirColumns[kNumMonsterModes] = {"DT_Dir", "NU_Dir", "WL_Dir", "GH_Dir", "A1_Dir", "A2_Dir",
                                                       "BL_Dir", "SC_Dir", "S1_Dir", "S2_Dir", "S3_Dir", "S4_Dir",
                                                       "DD_Dir", "KB_Dir", "SQ_Dir", "RN_Dir"};

// Builds a table with one row per token. vNames is indexed by the same row without a check, so it
// must be at least as long and in the same order as vTokens.
Table sTokenTable(const std::string& sName, const std::vector<std::string>& vNames,
                  const std::vector<std::string>& vTokens, bool bDirections) {
    Table t;
    t.sName = sName;
    t.nRows = static_cast<int>(vTokens.size());
    // Some callers pass vectors that die with the call, so the columns hold the result of Share
    // and not a reference to the arguments.
    Rows<std::string> pNames = Share(vNames);
    Rows<std::string> pTokens = Share(vTokens);
    Add(t, "name", [pNames](int nRow) { return (*pNames)[nRow]; });
    Add(t, "token", [pTokens](int nRow) { return (*pTokens)[nRow]; });
    if (bDirections) {
        for (int nMode = 0; nMode < kNumMonsterModes; ++nMode) {
            /* death and dead poses face 8 ways, the rest 8 or 16 */
            Add(t, kaszDirColumns[nMode], [nMode](int nRow) {
                // Modes 0 and 12 are DT and DD, so these numbers have to follow any reordering of
                // the monster modes.
                if (nMode == 0 || nMode == 12) {
                    return Cell(8);
                }
                return Cell(Mix(nRow, nMode, 4) == 0 ? 16 : 8);
            });
        }
    }
    return t;
}

std::vector<std::string> sNumbered(const std::string& sPrefix, int nCount) {
    std::vector<std::string> v;
    for (int n = 0; n < nCount; ++n) {
        v.push_back(sPrefix + Padded(n, 3));
    }
    return v;
}

}  // namespace

const std::vector<std::string>& PlayerTypeTokens() {
    static const std::vector<std::string> v = {"RA", "MG", "WK", "TM", "BR"};
    return v;
}

// The row number is the mode number, and the order is not that of the monsters: RN is 3 here but
// 15 in MonsterModeTokens. MakePlayerModes lists its names in this same order.
const std::vector<std::string>& PlayerModeTokens() {
    static const std::vector<std::string> v = {"DT", "NU", "WL", "RN", "GH", "TN", "TW", "A1", "A2", "BL",
                                               "SC", "TH", "KK", "S1", "S2", "S3", "S4", "DD", "SQ", "KB"};
    return v;
}

const std::vector<std::string>& MonsterModeTokens() {
    static const std::vector<std::string> v = {"DT", "NU", "WL", "GH", "A1", "A2", "BL", "SC",
                                               "S1", "S2", "S3", "S4", "DD", "KB", "SQ", "RN"};
    return v;
}

const std::vector<std::string>& ObjectModeTokens() {
    static const std::vector<std::string> v = {"NU", "OP", "ON", "S1", "S2", "S3", "S4", "S5"};
    return v;
}

const std::vector<std::string>& MonsterTypeTokens() {
    /* A family of monster classes shares one graphics token. */
    static const std::vector<std::string> v = [] {
        std::vector<std::string> vTokens;
        // Starts at -1 so that the first family becomes 0. This needs class 0 to be the first of
        // its family; otherwise sToken would be given a negative index.
        int nFamily = -1;
        for (int nClass = 0; nClass < kNumMonsterClasses; ++nClass) {
            // The number moves on only at the first class of a family, so the classes of a family
            // must follow one another. If classes 0 to 2 are one family and 3 starts the next, the
            // tokens are C0, C0, C0, C1.
            if (MonsterFamilyFirst(nClass) == nClass) {
                ++nFamily;
            }
            vTokens.push_back(sToken("CDEFGHIJ", nFamily));
        }
        return vTokens;
    }();
    return v;
}

const std::vector<std::string>& ObjectTypeTokens() {
    static const std::vector<std::string> v = [] {
        std::vector<std::string> vTokens;
        for (int n = 0; n < kNumObjects; ++n) {
            // These first letters must stay apart from C to J, used by monsters, and from R, M, W,
            // T and B, used by players.
            vTokens.push_back(sToken("0123456789NOPQ", n));
        }
        return vTokens;
    }();
    return v;
}

Table MakePlayerTypes() {
    // The class names must be in the order of PlayerTypeTokens, and there must be at least five of
    // them, one for each token.
    std::vector<std::string> vNames(gszCharClassNames, gszCharClassNames + NUM_CHAR_CLASSES);
    return sTokenTable("plrtype", vNames, PlayerTypeTokens(), false);
}

Table MakePlayerModes() {
    // The array is sized by the constant, so too few names would leave null pointers at its end,
    // from which no std::string can be built. The other mode tables work the same way.
    static const char* const aszNames[kNumPlayerModes] = {
        "Death",   "Neutral", "Walk",    "Run",     "Get Hit", "Town Neutral", "Town Walk",
        "Attack1", "Attack2", "Block",   "Cast",    "Throw",   "Kick",         "Skill1",
        "Skill2",  "Skill3",  "Skill4",  "Dead",    "Sequence", "Knock back"};
    return sTokenTable("plrmode", std::vector<std::string>(aszNames, aszNames + kNumPlayerModes),
                       PlayerModeTokens(), false);
}

Table MakeMonsterTypes() {
    return sTokenTable("montype", sNumbered("MonType", kNumMonsterClasses), MonsterTypeTokens(), true);
}

Table MakeMonsterModes() {
    static const char* const aszNames[kNumMonsterModes] = {
        "Death",  "Neutral", "Walk",   "Get Hit", "Attack1", "Attack2",  "Block",      "Cast",
        "Skill1", "Skill2",  "Skill3", "Skill4",  "Dead",    "Knockback", "Sequence", "Run"};
    return sTokenTable("monmode", std::vector<std::string>(aszNames, aszNames + kNumMonsterModes),
                       MonsterModeTokens(), true);
}

Table MakeObjectTypes() {
    return sTokenTable("objtype", sNumbered("ObjType", kNumObjects), ObjectTypeTokens(), false);
}

Table MakeObjectModes() {
    static const char* const aszNames[kNumObjectModes] = {"Neutral", "Operating", "Opened", "Special1",
                                                          "Special2", "Special3", "Special4", "Special5"};
    return sTokenTable("objmode", std::vector<std::string>(aszNames, aszNames + kNumObjectModes),
                       ObjectModeTokens(), false);
}

Table MakeComponents() {
    static const std::vector<std::string> vNames = {
        "Head",     "Torso",    "Legs",     "Right Arm", "Left Arm", "Right Hand", "Left Hand", "Shield",
        "Special1", "Special2", "Special3", "Special4",  "Special5", "Special6",   "Special7",  "Special8"};
    // The same sixteen tokens, in the same order, name the piece columns of MakeObjects.
    static const std::vector<std::string> vTokens = {"HD", "TR", "LG", "RA", "LA", "RH", "LH", "SH",
                                                     "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};
    return sTokenTable("composit", vNames, vTokens, false);
}

Table MakeArmorTypes() {
    /* The rows body armour names in its rArm .. lspad columns. */
    return sTokenTable("armtype", {"Lite", "Medium", "Heavy"}, {"lit", "med", "hvy"}, false);
}

}  // namespace datagen
