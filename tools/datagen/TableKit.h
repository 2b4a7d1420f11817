/*
 * What the table families of the generator share: the row-record helpers
 * that turn a vector of row records into columns, the row counts that tie
 * tables to each other, and the per-table makers that Tables.cpp calls in
 * load order.
 */
#ifndef QUORL_TOOLS_DATAGEN_TABLEKIT_H
#define QUORL_TOOLS_DATAGEN_TABLEKIT_H

#include <memory>
#include <string>
#include <vector>

#include "DataGen.h"

namespace datagen {

/* ---- Row records as columns ---------------------------------------------- */

template <class T>
using Rows = std::shared_ptr<const std::vector<T>>;

template <class T>
Rows<T> Share(std::vector<T> vRows) {
    return std::make_shared<const std::vector<T>>(std::move(vRows));
}

inline std::string Cell(int n) { return std::to_string(n); }
inline std::string Cell(const std::string& s) { return s; }
inline std::string Cell(const char* sz) { return sz; }

/* A column whose cell is fnCell applied to the row's record. */
template <class T, class Fn>
void Field(Table& tTable, std::string sName, const Rows<T>& ptRows, Fn fnCell) {
    Add(tTable, std::move(sName), [ptRows, fnCell](int nRow) { return Cell(fnCell((*ptRows)[nRow])); });
}

/* Columns sPattern with "%d" replaced by nFirst..nLast; fnCell gets the
 * record and the number. */
template <class T, class Fn>
void FieldRange(Table& tTable, const std::string& sPattern, int nFirst, int nLast, const Rows<T>& ptRows,
                Fn fnCell) {
    for (int n = nFirst; n <= nLast; ++n) {
        std::string sName = sPattern;
        size_t nAt = sName.find("%d");
        if (nAt != std::string::npos) {
            sName.replace(nAt, 2, std::to_string(n));
        }
        Add(tTable, sName, [ptRows, fnCell, n](int nRow) { return Cell(fnCell((*ptRows)[nRow], n)); });
    }
}

/* "%03d"-style zero padding. */
std::string Padded(int nValue, int nWidth);

/* A small deterministic hash of a row number and a salt, for values that
 * should vary from row to row without a random generator. */
int Mix(int nRow, int nSalt, int nModulo);

/* ---- Row counts that other tables refer to -------------------------------- */

constexpr int kNumMissiles = 386;
constexpr int kNumOverlays = 190;
constexpr int kNumSkills = 221; /* skills 217 to 220 are the scroll and book skills */
constexpr int kNumMonsterClasses = 411;
constexpr int kNumStats = 179;
constexpr int kNumLevels = 110;
constexpr int kNumPresets = 863;
constexpr int kNumWarps = 71;
constexpr int kNumObjects = 420;
constexpr int kNumObjGroups = 40;
constexpr int kNumShrines = 24;
constexpr int kNumTreasureClasses = 60;
constexpr int kNumMonItemPercents = 5;
constexpr int kNumPlayerModes = 20;
constexpr int kNumMonsterModes = 16;
constexpr int kNumObjectModes = 8;
constexpr int kMaxCharLevel = 99;
/* The one skill whose reqskill1 names no skill, and that name. */
constexpr int kUnknownRequiredSkillRow = 1;
inline constexpr const char kszUnknownRequiredSkill[] = "Unlearnable";

/* ---- Shared catalogues ----------------------------------------------------- */

/* Item codes by kind, in table order. */
const std::vector<std::string>& WeaponCodes();
const std::vector<std::string>& ArmorCodes();
const std::vector<std::string>& MiscCodes();

/* Two-character type tokens (upper case) and mode tokens of the token tables. */
const std::vector<std::string>& PlayerTypeTokens();
const std::vector<std::string>& PlayerModeTokens();
const std::vector<std::string>& MonsterTypeTokens(); /* one per monster class */
const std::vector<std::string>& MonsterModeTokens();
const std::vector<std::string>& ObjectTypeTokens(); /* one per object class */
const std::vector<std::string>& ObjectModeTokens();

/* The first class of the family a monster class belongs to: consecutive
 * classes of one family share a base id and a graphics token. */
int MonsterFamilyFirst(int nClass);

/* A monster class's base weapon class code ("hth", "1hs", ...) and whether
 * its death is drawn from its composite. */
std::string MonsterBaseWeaponClass(int nClass);
bool MonsterCompositeDeath(int nClass);
/* The n-th wild (not town) monster class of an act, wrapping around. */
int MonsterClassOfAct(int nAct, int n);

/* ---- Table makers, by family ----------------------------------------------- */

/* Characters, skills and layouts. */
Table MakeCharStats();
Table MakeSkills();
Table MakeCharTemplates();
Table MakeExperience();
Table MakeDifficultyLevels();
Table MakeInventory();
Table MakeBelts();

/* Items. */
Table MakeWeapons();
Table MakeArmor();
Table MakeMisc();
Table MakeMagicSuffixes();
Table MakeMagicPrefixes();
Table MakeRareSuffixes();
Table MakeRarePrefixes();
Table MakeUniqueItems();
Table MakeSetItems();
Table MakeGems();
Table MakeBooks();
Table MakeQualityItems();
Table MakeLowQualityItems();
Table MakeItemRatios();
Table MakeItemStatCosts();
Table MakeGamble();

/* Unit tokens. */
Table MakePlayerTypes();
Table MakePlayerModes();
Table MakeMonsterTypes();
Table MakeMonsterModes();
Table MakeObjectTypes();
Table MakeObjectModes();
Table MakeComponents();
Table MakeArmorTypes();

/* Monsters. */
Table MakeMonStats();
Table MakeUniqueNames(int nList); /* 0 title, 1 prefix, 2 suffix, 3 appellation */
Table MakeTreasureClasses();
Table MakeMonItemPercents();
Table MakeSuperUniques();

/* Missiles, overlays and objects. */
Table MakeMissiles();
Table MakeOverlays();
Table MakeObjects();
Table MakeObjGroups();
Table MakeShrines();

/* The world. */
Table MakeLevels();
Table MakeLevelTypes();
Table MakePresets();
Table MakeWarps();
Table MakeMazes();
Table MakeTileSubs();
Table MakeAutomap();

}  // namespace datagen

#endif
