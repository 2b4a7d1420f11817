/*
 * The appearance bytes of a player's save header: for each of the sixteen
 * components, byte 38 + c its token's place in the component token list and
 * byte 54 + c its colour.
 */
#include "COMPOSIT/Composit.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/TokTbls.h"
#include "INVENTORY/Inventory.h"
#include "INVENTORY/InventoryInternal.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"

namespace {

// Walks the unit's item list and turns its worn items into appearance bytes. Torso armor fills
// several components from its part values, while head and hand items fill one each through their
// graphics code. Hand items then pass through a fix-up that may rewrite a hand's token byte, so it
// has to run after the item's own token is stored. Bytes of components that no worn item supplies
// keep what the caller put there.
constexpr const char* sgszSourceFile = "INVENTORY\\Inventory";

constexpr int32_t SAVE_HEADER_TOKENS = 38;
constexpr int32_t SAVE_HEADER_COLOURS = 54;
constexpr int32_t BODYLOC_HEAD = 1;
constexpr int32_t COMPONENT_RIGHT_HAND = 5;
constexpr int32_t COMPONENT_LEFT_HAND = 6;
constexpr int32_t ITEM_MODE_WORN = 1;

// Packs three letters and a closing space with the first letter in the lowest byte: "xbw" becomes
// 0x20776278. The array size of 4 counts the terminating null, so a literal of another length does
// not compile.
constexpr uint32_t sCode(const char (&sz)[4]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(sz[0])) | static_cast<uint32_t>(static_cast<uint8_t>(sz[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(sz[2])) << 16 | static_cast<uint32_t>(' ') << 24;
}

/* The place of a code in the token list; a code the list lacks is fatal. */
uint8_t sTokenPlace(uint32_t dwCode) {
    const int32_t nPlace = InventoryFindComponentToken(dwCode);
    // Place 0 is the lookup's answer for a code it does not know, so it must not reach the header.
    TOVIK_ASSERT_TEXT(nPlace != 0, "0");
    return static_cast<uint8_t>(nPlace);
}

// Stores the colour plus one, or 0xFF when there is no transform: colour 4 is written as 5.
void sColour(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem, uint8_t* pbColour) {
    if (ITEMSGetColorTransform(hUnit, hItem, pbColour, 0) == 0) {
        *pbColour = 0xFF;
    } else {
        ++*pbColour;
    }
}

// Items that share another item's graphics name it in dwAlternateGfx; zero there means the item's
// own code is used.
uint32_t sGfxCode(const ITEM_STATS_STRUCT* ptItemStats) {
    return ptItemStats->dwAlternateGfx ? ptItemStats->dwAlternateGfx : ptItemStats->dwCode;
}

/* A crossbow draws its bolts' item as the left hand, a bow its arrows as
 * the plain "lit " right hand. */
void sHandFixUp(UNIT_STRUCT* hUnit, UNIT_STRUCT* hItem, uint8_t* ptSaveHeader, int32_t nComponent) {
    TOVIK_ASSERT(hUnit);
    TOVIK_ASSERT(hItem);
    TOVIK_ASSERT(ptSaveHeader);
    int32_t nIndex = 0;
    const uint32_t dwWClass = COMPOSITGetWeaponClass(hUnit, hUnit->ptInventory, &nIndex, -1, 1);
    // Runs for either hand so that the result does not depend on which item comes first in the
    // list: byte 44 ends up with the graphics of the item in component 5 both times.
    if (dwWClass == sCode("xbw") && (nComponent == COMPONENT_RIGHT_HAND || nComponent == COMPONENT_LEFT_HAND)) {
        UNIT_STRUCT* hRight = InventoryGetComponentItem(hUnit->ptInventory, COMPONENT_RIGHT_HAND);
        TOVIK_ASSERT_TEXT(hRight, "0");
        const ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hRight->nClass);
        TOVIK_ASSERT(ptItemStats);
        ptSaveHeader[SAVE_HEADER_TOKENS + COMPONENT_LEFT_HAND] = sTokenPlace(sGfxCode(ptItemStats));
    } else if (dwWClass == sCode("bow") && nComponent == COMPONENT_LEFT_HAND) {
        // Byte 43 is written while the left-hand item is being handled, so the plain token is set
        // from the bow's side.
        ptSaveHeader[SAVE_HEADER_TOKENS + COMPONENT_RIGHT_HAND] = sTokenPlace(sCode("lit"));
    }
}

}  // namespace

extern "C" {

void InventoryFillSaveHeader(UNIT_STRUCT* hUnit, uint8_t* ptSaveHeader) {
    TOVIK_ASSERT(hUnit);
    INVENTORY_STRUCT* ptInventory = hUnit->ptInventory;
    TOVIK_ASSERT(ptInventory);
    for (INVNODE_STRUCT* ptNode = InventoryGetFirstNode(ptInventory); ptNode; ptNode = ptNode->ptNext) {
        UNIT_STRUCT* hItem = ptNode->hItem;
        // Items in other modes, such as those lying in a grid, do not show on the character.
        if (!hItem || hItem->eMode != ITEM_MODE_WORN) {
            continue;
        }
        const ITEM_STATS_STRUCT* ptItemStats = DataTablesGetItemStats(hItem->nClass);
        TOVIK_ASSERT(ptItemStats);
        const int32_t nBodyLoc = ITEMSDataGetBodyLocation(hItem);
        if (nBodyLoc == BODYLOC_TORSO) {
            // The six values are passed on by position, so their order must stay as it is.
            const uint8_t abArmor[COMPOSIT_ARMOR_RECORD_SIZE] = {ptItemStats->bRArm,  ptItemStats->bLArm,
                                                                 ptItemStats->bTorso, ptItemStats->bLegs,
                                                                 ptItemStats->bRSpad, ptItemStats->bLSpad};
            for (int32_t c = 0; c < NUM_COMPONENTS; ++c) {
                if (!COMPOSITIsArmorComponent(c)) {
                    continue;
                }
                const TOKEN_STATS_STRUCT* ptToken = DataTablesGetArmorToken(COMPOSITGetArmorComponentValue(c, abArmor));
                // For component 2 the token goes to byte 40 and the colour to byte 56. The same
                // item supplies the colour of all its parts.
                ptSaveHeader[SAVE_HEADER_TOKENS + c] = sTokenPlace(ptToken->dwToken);
                sColour(hUnit, hItem, &ptSaveHeader[SAVE_HEADER_COLOURS + c]);
            }
        } else if (nBodyLoc == BODYLOC_HEAD || nBodyLoc == BODYLOC_RIGHT_HAND || nBodyLoc == BODYLOC_LEFT_HAND) {
            int32_t c = ITEMSGetComponent(hItem);
            // The hand in which the item is actually shown takes precedence over the component
            // from its item data.
            if (hItem == InventoryGetComponentItem(ptInventory, COMPONENT_RIGHT_HAND)) {
                c = COMPONENT_RIGHT_HAND;
            } else if (hItem == InventoryGetComponentItem(ptInventory, COMPONENT_LEFT_HAND)) {
                c = COMPONENT_LEFT_HAND;
            }
            const uint8_t bPlace = sTokenPlace(sGfxCode(ptItemStats));
            // Keeps both writes within the sixteen components. The token was looked up before this
            // test, so an unlisted code is fatal even for an item skipped here.
            if (c >= NUM_COMPONENTS) {
                continue;
            }
            ptSaveHeader[SAVE_HEADER_TOKENS + c] = bPlace;
            // Must follow the store above, since for a crossbow the fix-up replaces the left-hand
            // token just written.
            if (nBodyLoc != BODYLOC_HEAD) {
                sHandFixUp(hUnit, hItem, ptSaveHeader, c);
            }
            sColour(hUnit, hItem, &ptSaveHeader[SAVE_HEADER_COLOURS + c]);
        }
    }
}

}  // extern "C"
