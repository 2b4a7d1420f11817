/*
 * Names and codes that the data tables and the code reading them must agree
 * on letter for letter: compiled-in name tables that text cells are matched
 * against, the column names that are built from parts, and the few names
 * this system picked itself. The table loaders and the data-set generator
 * both include this header, so a name changes in one place only.
 *
 * Plain constant data, no code; C++ only.
 */
#ifndef QUORL_DATATBLS_TABLECONSTANTS_H
#define QUORL_DATATBLS_TABLECONSTANTS_H

#include <stdint.h>

/* ---- Character classes ---------------------------------------------------- */

constexpr int NUM_CHAR_CLASSES = 5;

/* The class code table: the chartemplate "class" cell gives the class number
 * by its place here. */
inline constexpr const char* gszCharClassCodes[NUM_CHAR_CLASSES] = {"ran", "mag", "wlk", "tem", "ber"};

/* Class names by class number: the experience table's column names. */
inline constexpr const char* gszCharClassNames[NUM_CHAR_CLASSES] = {"Ranger", "Mage", "Warlock", "Templar",
                                                                    "Berserker"};

/* ---- Difficulty column names ---------------------------------------------- */

/* A column whose value differs by difficulty is written three times: its
 * plain name for the first difficulty, then the name with each of these
 * suffixes, directly behind it with no blank ("MinHP(N)", "TreasureClass1(H)"). */
inline constexpr const char gszNightmareSuffix[] = "(N)";
inline constexpr const char gszHellSuffix[] = "(H)";

/* ---- Item base tables ------------------------------------------------------ */

constexpr int NUM_VENDORS = 17;

/* The vendor of each price slot 0 to 16. Each vendor heads five byte columns
 * of the item tables: the name followed by one of gszVendorColumnSuffixes
 * ("SmithMin", "SmithMagicLvl"). */
inline constexpr const char* gszVendorNames[NUM_VENDORS] = {
    "Smith",  "Healer", "Trader", "Mystic", "Armorer", "Fletcher", "Alchemist", "Jeweler", "Tinker",
    "Scribe", "Hunter", "Merchant", "Sage", "Tanner",  "Weaver",   "Brewer",    "Carver"};

constexpr int NUM_VENDOR_COLUMNS = 5;
inline constexpr const char* gszVendorColumnSuffixes[NUM_VENDOR_COLUMNS] = {"Min", "Max", "MagicMin", "MagicMax",
                                                                            "MagicLvl"};

constexpr int NUM_WEAPON_GROUPS = 14;

struct WEAPON_GROUP_NAME_STRUCT {
    const char* szName; /* compared with an item's "group" cell, ignoring case */
    int32_t nGroup;
};

inline constexpr WEAPON_GROUP_NAME_STRUCT gtWeaponGroupNames[NUM_WEAPON_GROUPS] = {
    {"none", 0},     {"1hsword", 1}, {"2hsword", 2}, {"1haxe", 3},    {"2haxe", 4},
    {"bow", 5},      {"crossbow", 6}, {"javelin", 7}, {"spear", 8},   {"polearm", 9},
    {"1hmace", 10},  {"2hmace", 11}, {"dagger", 12}, {"staff", 13}};

constexpr int NUM_SPELLFUNCOFFSETS = 23;

struct SPELL_FUNCTION_CODE_STRUCT {
    const char* szFirstCode;  /* three letters */
    const char* szSecondCode; /* three letters, or "" for none (matches no item) */
    int32_t nSpellFunction;
    int32_t nScrollSkill; /* -1 none */
    int32_t nBookSkill;   /* -1 none */
};

inline constexpr SPELL_FUNCTION_CODE_STRUCT gtSpellFunctionCodes[NUM_SPELLFUNCOFFSETS] = {
    {"isc", "ibk", 0, 217, 218}, {"elx", "", 1, -1, -1},   {"hrb", "", 2, -1, -1},    {"tsc", "tbk", 3, 219, 220},
    {"vps", "", 4, -1, -1},      {"vpl", "", 5, -1, -1},   {"yps", "", 6, -1, -1},    {"ypl", "", 7, -1, -1},
    {"rvs", "", 8, -1, -1},      {"rvl", "", 9, -1, -1},   {"wms", "", 10, -1, -1},   {"wml", "", 11, -1, -1},
    {"box", "", 12, -1, -1},     {"hp1", "", 13, -1, -1},  {"hp2", "", 14, -1, -1},   {"hp3", "", 15, -1, -1},
    {"hp4", "", 16, -1, -1},     {"hp5", "", 17, -1, -1},  {"mp1", "", 18, -1, -1},   {"mp2", "", 19, -1, -1},
    {"mp3", "", 20, -1, -1},     {"mp4", "", 21, -1, -1},  {"mp5", "", 22, -1, -1}};

constexpr int NUM_GEMOFFSETS = 35;

/* Gem codes; a gem's number is its place here. */
inline constexpr const char* gszGemCodes[NUM_GEMOFFSETS] = {
    "gcv", "gfv", "gsv", "gzv", "gpv", "gcb", "gfb", "gsb", "glb", "gpb", "gcg", "gfg",
    "gsg", "glg", "gpg", "gcr", "gfr", "gsr", "glr", "gpr", "gcw", "gfw", "gsw", "glw",
    "gpw", "gcy", "gfy", "gsy", "gly", "gpy", "skc", "skf", "sku", "skl", "skz"};

/* ---- Item modifier tables -------------------------------------------------- */

constexpr int NUM_MOD_CODES = 121;

struct MOD_CODE_STRUCT {
    const char* szCode; /* four characters, compared ignoring case */
    int32_t nModOffset; /* the property number */
};

/* Searched in this order; the first equal code gives the property number. */
inline constexpr MOD_CODE_STRUCT gtModCodes[NUM_MOD_CODES] = {
    {"ar00", 0},   {"ar01", 3},   {"ar02", 5},   {"ar03", 6},   {"ar04", 92},  {"ar05", 97},  {"ar06", 93},
    {"ar07", 4},   {"ar08", 1},   {"ar09", 2},   {"st00", 7},   {"dx00", 8},   {"vt00", 9},   {"in00", 10},
    {"mm00", 11},  {"mm01", 12},  {"mm03", 65},  {"mh00", 13},  {"mh01", 14},  {"mh03", 66},  {"ht00", 15},
    {"ht01", 96},  {"bl00", 16},  {"bl01", 82},  {"bl02", 83},  {"bl03", 84},  {"dc00", 17},  {"dc01", 18},
    {"dc02", 95},  {"dc03", 19},  {"df00", 20},  {"df01", 21},  {"dl00", 22},  {"dl01", 23},  {"dp00", 24},
    {"dp01", 25},  {"dp02", 26},  {"dm00", 28},  {"dm01", 27},  {"dm02", 29},  {"dm03", 30},  {"md00", 98},
    {"md01", 99},  {"md02", 100}, {"md03", 101}, {"rf00", 31},  {"rf01", 32},  {"rl00", 33},  {"rl01", 34},
    {"rc00", 35},  {"rc01", 36},  {"rm00", 37},  {"rm01", 38},  {"rp00", 39},  {"rp01", 40},  {"ra00", 41},
    {"ra01", 42},  {"af00", 43},  {"af01", 44},  {"al00", 45},  {"al01", 46},  {"am00", 47},  {"am01", 48},
    {"ac00", 49},  {"ac01", 50},  {"du00", 51},  {"du01", 52},  {"lf00", 53},  {"at00", 54},  {"at01", 55},
    {"at02", 56},  {"at03", 57},  {"at04", 105}, {"ib00", 58},  {"ib01", 59},  {"ko00", 60},  {"hl08", 61},
    {"hl10", 94},  {"hl11", 62},  {"hl12", 63},  {"hl13", 116}, {"tm00", 64},  {"sk00", 67},  {"sk01", 68},
    {"sk02", 69},  {"sk03", 70},  {"sk04", 71},  {"sk05", 72},  {"sk07", 103}, {"sk08", 104}, {"lt00", 73},
    {"lt01", 74},  {"rq00", 75},  {"ve00", 76},  {"ve01", 77},  {"ve02", 78},  {"gh00", 79},  {"gh01", 80},
    {"gh02", 81},  {"ca00", 85},  {"ca01", 86},  {"ca02", 87},  {"pd00", 88},  {"nd00", 89},  {"hw00", 90},
    {"hw01", 91},  {"sp00", 102}, {"sp01", 106}, {"sp02", 107}, {"sp03", 108}, {"sp04", 109}, {"sp05", 110},
    {"sp06", 112}, {"sp07", 114}, {"sp10", 115}, {"sp11", 111}, {"sp12", 117}, {"sp13", 118}, {"sp14", 119},
    {"sp15", 120}, {"ds00", 113}};

/* The gamble table has a single column of item codes; this is its name. */
inline constexpr const char gszGambleCodeColumn[] = "code";

/* ---- Level types and the automap ------------------------------------------ */

constexpr int NUM_LEVEL_TYPES = 29;
constexpr int LEVEL_TYPE_NONE = 0;

/* The level-type name table, the row being the level type id. The automap's
 * "LevelName" cells must equal these exactly, letter case included. Types 11
 * and 22 carry place names of this system's own choosing. */
inline constexpr const char* gszLevelTypeNames[NUM_LEVEL_TYPES] = {
    "None",         "1 Town",     "1 Wilderness", "1 Cave",      "1 Crypt",    "1 Monastery",
    "1 Courtyard",  "1 Barracks", "1 Jail",       "1 Cathedral", "1 Catacombs", "1 Vault",
    "2 Town",       "2 Sewer",    "2 Harem",      "2 Basement",  "2 Desert",   "2 Tomb",
    "2 Lair",       "2 Arcane",   "3 Town",       "3 Jungle",    "3 Citadel",  "3 Spider",
    "3 Dungeon",    "3 Sewer",    "4 Town",       "4 Mesa",      "4 Lava"};

constexpr int NUM_BASE_TILES = 19;

/* The base tile name table; the automap's "TileName" cells must equal one of
 * these exactly (an empty name is slot 15). Slots 15 to 18 are empty. */
inline constexpr const char* gszBaseTileNames[NUM_BASE_TILES] = {
    "fl", "wl", "wr", "wtlr", "wtll", "wtr", "wbl", "wbr", "wld", "wrd",
    "wle", "wre", "co", "sh", "tr", "", "", "", ""};

#endif
