/* Component names, weapon classes and armour components. */
#include "COMPOSIT/Composit.h"

#include <cstdio>
#include <cstring>

#include "COMPOSIT/CompositParts.h"
#include "DATATBLS/CharTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/TokTbls.h"
#include "ITEMS/Items.h"
#include "Platform/Tovik.h"
#include "SKILLS/Skills.h"

namespace {

// Builds the file name of a unit's composite from a type token, a mode token and a weapon class,
// and works out that weapon class from the unit's type, mode and held items. COMPOSITGetCofName
// and COMPOSITGetWeaponClass start from a unit, pass its type, class and mode through
// SkillsRemapMode and hand the result to the Ex functions, which do the work. A weapon class
// travels as a packed four-character code; it becomes text only for the name and a small number
// only through the table below. The two armour functions stand apart and map component numbers.
// Nothing here keeps state between calls.
constexpr const char* sgszSourceFile = "COMPOSIT\\Composit";

// Packs the first character into the lowest byte, so "hth " becomes 0x20687468; sTokenText unpacks
// in the same order. The array type admits only four characters and the terminator, so shorter
// codes are padded with a blank. Going through uint8_t keeps a negative char from spreading its
// sign into the higher bytes.
constexpr uint32_t sCode(const char (&szCode)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(szCode[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(szCode[3])) << 24;
}

constexpr uint32_t WCLASS_HTH = sCode("hth ");
constexpr uint32_t WCLASS_1SS = sCode("1ss ");
constexpr uint32_t WCLASS_1JS = sCode("1js ");
constexpr uint32_t WCLASS_1JT = sCode("1jt ");
constexpr uint32_t WCLASS_1ST = sCode("1st ");

/* The weapon-class table: code and number. */
struct WEAPON_CLASS_STRUCT {
    uint32_t dwCode;
    int32_t nNumber;
};

// The numbers are relied on elsewhere: the dual-wield choice tests 2 and 3, COMPOSITIsRangedAttack
// tests 1 and 7. "hth " has no row and so gets number 0.
constexpr WEAPON_CLASS_STRUCT sgtWeaponClasses[] = {
    {sCode("bow "), 1}, {sCode("1hs "), 2}, {sCode("1ht "), 3}, {sCode("stf "), 4},
    {sCode("2hs "), 5}, {sCode("2ht "), 6}, {sCode("xbw "), 7}, {WCLASS_1JS, 8},
    {WCLASS_1JT, 9},    {WCLASS_1SS, 10},   {WCLASS_1ST, 11},
};

// These two must equal the numbers of the "1hs " and "1ht " rows above.
constexpr int32_t WEAPON_CLASS_1HS = 2;
constexpr int32_t WEAPON_CLASS_1HT = 3;

/* Unit modes named here. */
constexpr int32_t PLAYER_MODE_DEATH = 0;
constexpr int32_t PLAYER_MODE_THROW = 11;
constexpr int32_t PLAYER_MODE_DEAD = 17;
constexpr int32_t PLAYER_MODE_SEQUENCE = 18;
constexpr int32_t PLAYER_MODE_KNOCKBACK = 19;
constexpr int32_t MONSTER_MODE_DEATH = 0;
constexpr int32_t MONSTER_MODE_DEAD = 12;
constexpr int32_t MONSTER_MODE_KNOCKBACK = 13;

/* The hands: body locations 4 and 5; an item drawn as the right or left
 * hand (components 5, 6) can be the weapon. */
constexpr int32_t BODYLOC_RIGHT_HAND = 4;
constexpr int32_t BODYLOC_LEFT_HAND = 5;
constexpr uint8_t COMPONENT_RH = 5;
constexpr uint8_t COMPONENT_LH = 6;
constexpr int32_t HAND_TEST_TWO_HANDED = 2;
constexpr int32_t CLASS_DUAL_WIELDER = 4;

// Indexed directly by the unit type, so the order must follow the numeric values of the player,
// monster and object types.
constexpr const char* sgaszFolders[] = {"DATA\\GLOBAL\\CHARS", "DATA\\GLOBAL\\MONSTERS", "DATA\\GLOBAL\\OBJECTS"};

/* A token as text: its first three bytes, each blank turned into a zero. */
void sTokenText(uint32_t dwToken, char (&szText)[4]) {
    for (int i = 0; i < 3; ++i) {
        const char c = static_cast<char>((dwToken >> (8 * i)) & 0xFF);
        // A zero ends the text early: a token whose third byte is a blank prints as two letters.
        szText[i] = c == ' ' ? '\0' : c;
    }
    // The fourth byte of the code is dropped, so "1hs " gives "1hs".
    szText[3] = '\0';
}

// Callers dereference the row without a test of their own and rely on the assert here.
const ITEM_STATS_STRUCT* sItemRow(UNIT_STRUCT* hItem) {
    const ITEM_STATS_STRUCT* ptRow = DataTablesGetItemStats(hItem->nClass);
    TOVIK_ASSERT(ptRow);
    return ptRow;
}

// Null counts as not usable, so the content of an empty hand can be passed in untested.
bool sIsUsable(UNIT_STRUCT* hItem) {
    return hItem && !ITEMSDataTestFlags(hItem, ITEMFLAG_INACTIVE_A | ITEMFLAG_INACTIVE_B);
}

/* A usable item drawn as a hand is the weapon. */
bool sIsHandWeapon(UNIT_STRUCT* hItem) {
    // Has to come first, because sItemRow reads the item and cannot take null.
    if (!sIsUsable(hItem)) {
        return false;
    }
    const uint8_t bComponent = sItemRow(hItem)->bComponent;
    return bComponent == COMPONENT_RH || bComponent == COMPONENT_LH;
}

// Uses the row's dwWClass, not its two-handed class; a code without a table row gives 0.
int32_t sDualNumber(UNIT_STRUCT* hItem) {
    return COMPOSITGetWeaponClassIndex(sItemRow(hItem)->dwWClass);
}

// The right hand is preferred and the left is tried only when the right holds no hand weapon. With
// no weapon, or in a death mode, the character's base class is the answer. Otherwise two weapons
// held by class 4 give a combined class, and every other case takes the class from the chosen
// weapon's row.
uint32_t sPlayerWeaponClass(UNIT_STRUCT* hUnit, int32_t nClass, int32_t nMode, struct INVENTORY_STRUCT* hInventory) {
    UNIT_STRUCT* hWeapon = nullptr;
    UNIT_STRUCT* hRight = nullptr;
    UNIT_STRUCT* hLeft = nullptr;
    if (hInventory) {
        hRight = COMPOSIT_PART(InventoryGetItemFromBodyLoc)(hInventory, BODYLOC_RIGHT_HAND);
        if (sIsHandWeapon(hRight)) {
            hWeapon = hRight;
        } else {
            hLeft = COMPOSIT_PART(InventoryGetItemFromBodyLoc)(hInventory, BODYLOC_LEFT_HAND);
            if (sIsHandWeapon(hLeft)) {
                hWeapon = hLeft;
            }
        }
    }
    // This also covers a null inventory: it leaves hWeapon null, so the code below can use
    // hInventory without testing it.
    if (nMode == PLAYER_MODE_DEATH || nMode == PLAYER_MODE_DEAD || !hWeapon) {
        const CHAR_STATS_STRUCT* ptStats = DataTablesGetCharStats(nClass);
        TOVIK_ASSERT(ptStats);
        return ptStats->dwBaseWClass;
    }
    if (nClass == CLASS_DUAL_WIELDER) {
        // Null here means the left hand was not looked up yet, because the right one already
        // supplied the weapon.
        if (!hLeft) {
            hLeft = COMPOSIT_PART(InventoryGetItemFromBodyLoc)(hInventory, BODYLOC_LEFT_HAND);
        }
        // If either item is not a weapon, the single-weapon choice further down applies.
        if (sIsUsable(hRight) && sIsUsable(hLeft) && COMPOSIT_PART(ITEMSIsWeapon)(hRight) &&
            COMPOSIT_PART(ITEMSIsWeapon)(hLeft)) {
            UNIT_STRUCT* hPrimary = COMPOSIT_PART(InventoryGetPrimaryWeapon)(hInventory);
            TOVIK_ASSERT(hPrimary);
            // Which hand is primary matters for mixed pairs: 1hs with 1ht gives 1js, while 1ht
            // with 1hs gives 1st.
            UNIT_STRUCT* hOther = hPrimary == hRight ? hLeft : hRight;
            const int32_t nPrimary = sDualNumber(hPrimary);
            const int32_t nOther = sDualNumber(hOther);
            if (nPrimary == WEAPON_CLASS_1HS && nOther == WEAPON_CLASS_1HS) {
                return WCLASS_1SS;
            }
            if (nPrimary == WEAPON_CLASS_1HS && nOther == WEAPON_CLASS_1HT) {
                return WCLASS_1JS;
            }
            if (nPrimary == WEAPON_CLASS_1HT && nOther == WEAPON_CLASS_1HT) {
                return WCLASS_1JT;
            }
            if (nPrimary == WEAPON_CLASS_1HT && nOther == WEAPON_CLASS_1HS) {
                return WCLASS_1ST;
            }
            // Only numbers 2 and 3 can be paired. Any other number, including 0 for an unlisted
            // code, ends here, so a new class for dual wielding needs its own cases above.
            TOVIK_FATAL_ERROR("Unknown weapon class for Berserker!");
        }
    }
    const ITEM_STATS_STRUCT* ptRow = sItemRow(hWeapon);
    // Any grip value other than 2 selects the ordinary class.
    if (COMPOSIT_PART(InventoryGetTwoHandGrip)(hUnit, hInventory) == HAND_TEST_TWO_HANDED) {
        return ptRow->dw2HandedWClass;
    }
    return ptRow->dwWClass;
}

// Lists the classes that keep their own text in a throw-mode name; COMPOSITGetCofNameEx names the
// others as hth.
bool sIsOneHandedClass(uint32_t dwWClass) {
    static constexpr uint32_t sadwOneHanded[] = {sCode("1hs "), sCode("1ht "), WCLASS_1JS,
                                                 WCLASS_1JT,    WCLASS_1SS,    WCLASS_1ST};
    for (uint32_t dw : sadwOneHanded) {
        if (dw == dwWClass) {
            return true;
        }
    }
    return false;
}

// The table is asked only in the two death modes; a monster with no composite death then uses hth
// instead of its base class.
bool sMonsterDiesPlain(int32_t nClass, int32_t nMode) {
    return (nMode == MONSTER_MODE_DEATH || nMode == MONSTER_MODE_DEAD) &&
           COMPOSIT_PART(MonsterGetCompositeDeath)(nClass) == 0;
}

}  // namespace

extern "C" {

// The result 0 stands both for "hth " and for a code that is not in the table.
int32_t COMPOSITGetWeaponClassIndex(uint32_t dwWClass) {
    for (const WEAPON_CLASS_STRUCT& t : sgtWeaponClasses) {
        if (t.dwCode == dwWClass) {
            return t.nNumber;
        }
    }
    return 0;
}

// The unit type decides the source: objects are always hth, monsters use their table class, and
// only players need hUnit and hInventory. pnNumber may be null.
uint32_t COMPOSITGetWeaponClassEx(UNIT_STRUCT* hUnit, uint32_t eType, int32_t nClass, int32_t nMode,
                                  struct INVENTORY_STRUCT* hInventory, int32_t* pnNumber) {
    uint32_t dwWClass = WCLASS_HTH;
    if (eType == UNIT_OBJECT) {
        dwWClass = WCLASS_HTH;
    } else if (eType == UNIT_MONSTER) {
        dwWClass = sMonsterDiesPlain(nClass, nMode) ? WCLASS_HTH : COMPOSIT_PART(MonsterGetBaseW)(nClass);
    } else if (eType == UNIT_PLAYER) {
        dwWClass = sPlayerWeaponClass(hUnit, nClass, nMode, hInventory);
    } else {
        TOVIK_ASSERT(0);
    }
    if (pnNumber) {
        *pnNumber = COMPOSITGetWeaponClassIndex(dwWClass);
    }
    return dwWClass;
}

// szName must hold COMPOSIT_NAME_SIZE bytes. pdwWClass is required: for a player without
// bComputeWClass it is an input, so the caller must have filled it in, and in all other cases it
// is overwritten.
void COMPOSITGetCofNameEx(UNIT_STRUCT* hUnit, int32_t nClass, int32_t nMode, uint32_t eType,
                          struct INVENTORY_STRUCT* hInventory, char* szName, uint32_t* pdwWClass, int32_t bFullPath,
                          int32_t bComputeWClass) {
    const TOKEN_STATS_STRUCT* ptTypeToken = nullptr;
    const TOKEN_STATS_STRUCT* ptModeToken = nullptr;
    if (eType == UNIT_PLAYER) {
        ptTypeToken = DataTablesGetPlayerToken(nClass, TOKEN_KIND_TYPE);
        ptModeToken = DataTablesGetPlayerToken(nMode, TOKEN_KIND_MODE);
    } else if (eType == UNIT_MONSTER) {
        ptTypeToken = DataTablesGetMonsterToken(nClass, TOKEN_KIND_TYPE);
        ptModeToken = DataTablesGetMonsterToken(nMode, TOKEN_KIND_MODE);
    } else if (eType == UNIT_OBJECT) {
        ptTypeToken = DataTablesGetObjectToken(nClass, TOKEN_KIND_TYPE);
        ptModeToken = DataTablesGetObjectToken(nMode, TOKEN_KIND_MODE);
    } else {
        TOVIK_ASSERT(0);
    }
    TOVIK_ASSERT(ptTypeToken);
    TOVIK_ASSERT(ptModeToken);

    /* the weapon class, written back */
    if (eType == UNIT_PLAYER) {
        // The death modes are settled here because COMPOSITGetWeaponClassEx would return the
        // character's base class for them, while the name needs hth.
        if (bComputeWClass) {
            *pdwWClass = (nMode == PLAYER_MODE_DEATH || nMode == PLAYER_MODE_DEAD)
                             ? WCLASS_HTH
                             : COMPOSITGetWeaponClassEx(hUnit, eType, nClass, nMode, hInventory, nullptr);
        }
    } else if (eType == UNIT_MONSTER) {
        *pdwWClass = sMonsterDiesPlain(nClass, nMode)
                         ? WCLASS_HTH
                         : COMPOSITGetWeaponClassEx(hUnit, eType, nClass, nMode, hInventory, nullptr);
    } else {
        *pdwWClass = COMPOSITGetWeaponClassEx(hUnit, eType, nClass, nMode, hInventory, nullptr);
    }

    char szType[4];
    char szMode[4];
    char szWClass[4];
    sTokenText(ptTypeToken->dwToken, szType);
    sTokenText(ptModeToken->dwToken, szMode);
    const bool bKnockedBack = (eType == UNIT_PLAYER && (nMode == PLAYER_MODE_SEQUENCE || nMode == PLAYER_MODE_KNOCKBACK)) ||
                              (eType == UNIT_MONSTER && nMode == MONSTER_MODE_KNOCKBACK);
    // These modes share one text in place of their own token, yet their token row must still
    // exist, since it is asserted above.
    if (bKnockedBack) {
        std::memcpy(szMode, "gh", 3);
    }
    uint32_t dwNameWClass = *pdwWClass;
    // Only the name falls back to hth. A player throwing with "bow " gets a name ending in hth,
    // while *pdwWClass still reports "bow ".
    if (eType == UNIT_PLAYER && nMode == PLAYER_MODE_THROW && !sIsOneHandedClass(dwNameWClass)) {
        dwNameWClass = WCLASS_HTH;
    }
    sTokenText(dwNameWClass, szWClass);
    // With type text "xx", mode "gh" and class "hth", a monster's full path is
    // DATA\GLOBAL\MONSTERS\xx\CMP\xxghhth.CMP and the short form is xxghhth.
    if (bFullPath) {
        std::snprintf(szName, COMPOSIT_NAME_SIZE, "%s\\%s\\CMP\\%s%s%s.CMP", sgaszFolders[eType], szType, szType, szMode,
                      szWClass);
    } else {
        std::snprintf(szName, COMPOSIT_NAME_SIZE, "%s%s%s", szType, szMode, szWClass);
    }
}

void COMPOSITGetCofName(UNIT_STRUCT* hUnit, char* szName, uint32_t* pdwWClass, int32_t bFullPath,
                        int32_t bComputeWClass, struct INVENTORY_STRUCT* hInventory, int32_t nMode) {
    TOVIK_ASSERT(hUnit);
    int32_t nType = static_cast<int32_t>(hUnit->eType);
    int32_t nClass = hUnit->nClass;
    int32_t nAnimMode = UnitGetAnimMode(hUnit);
    SkillsRemapMode(hUnit, &nType, &nClass, &nAnimMode);
    // Applied after the remap, so a given mode is used exactly as passed, together with the
    // remapped type and class; -1 keeps the remapped mode.
    if (nMode != -1) {
        nAnimMode = nMode;
    }
    COMPOSITGetCofNameEx(hUnit, nClass, nAnimMode, static_cast<uint32_t>(nType), hInventory, szName, pdwWClass,
                         bFullPath, bComputeWClass);
}

// Unlike in COMPOSITGetCofName, a given nMode does go through the remap. bUseRemappedMode chooses
// between the two modes, but type and class are the remapped ones either way.
uint32_t COMPOSITGetWeaponClass(UNIT_STRUCT* hUnit, struct INVENTORY_STRUCT* hInventory, int32_t* pnNumber,
                                int32_t nMode, int32_t bUseRemappedMode) {
    TOVIK_ASSERT(hUnit);
    const int32_t nUnitMode = nMode == -1 ? UnitGetAnimMode(hUnit) : nMode;
    int32_t nType = static_cast<int32_t>(hUnit->eType);
    int32_t nClass = hUnit->nClass;
    int32_t nRemapped = nUnitMode;
    SkillsRemapMode(hUnit, &nType, &nClass, &nRemapped);
    return COMPOSITGetWeaponClassEx(hUnit, static_cast<uint32_t>(nType), nClass,
                                    bUseRemappedMode ? nRemapped : nUnitMode, hInventory, pnNumber);
}

// Must accept the same components as COMPOSITGetArmorComponentValue, which is fatal for the rest;
// the hands, 5 and 6, are not among them.
int32_t COMPOSITIsArmorComponent(int32_t eComponent) {
    switch (eComponent) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 9:
            return 1;
        default:
            return 0;
    }
}

int32_t COMPOSITIsRangedAttack(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    int32_t nNumber = 0;
    COMPOSITGetWeaponClass(hUnit, hUnit->ptInventory, &nNumber, -1, 1);
    // Numbers 1 and 7 are "bow " and "xbw " in the weapon-class table.
    return nNumber == 1 || nNumber == 7;
}

// pbArmor needs at least six bytes and is not in component order: components 1, 2, 3, 4, 8 and 9
// read bytes 2, 3, 0, 1, 4 and 5.
uint8_t COMPOSITGetArmorComponentValue(int32_t eComponent, const uint8_t* pbArmor) {
    TOVIK_ASSERT_TEXT(static_cast<uint32_t>(eComponent) < NUM_COMPONENTS, "eComponent < NUM_COMPONENTS");
    switch (eComponent) {
        case 1:
            return pbArmor[2];
        case 2:
            return pbArmor[3];
        case 3:
            return pbArmor[0];
        case 4:
            return pbArmor[1];
        case 8:
            return pbArmor[4];
        case 9:
            return pbArmor[5];
        default:
            TOVIK_FATAL_ERROR("");
    }
}

}  // extern "C"
