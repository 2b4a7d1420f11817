/* Item tables: the three base tables with their shared column list, the
 * affix, unique, set, gem, book and quality tables, the item ratios, the
 * stat costs and the gamble list. Every property code comes from the mod-code
 * table; every code that another table names is an item code from here. */
#include <algorithm>
#include <set>
#include <stdexcept>

#include "DATATBLS/TableConstants.h"
#include "TableKit.h"

namespace datagen {

namespace {

/* Body locations: 1 head, 2 neck, 3 torso, 4 right hand, 5 left hand,
 * 6 and 7 rings, 8 belt, 9 feet, 10 gloves. Components: 0 HD, 1 TR, 5 RH,
 * 6 LH, 7 SH; 16 and above draw nothing. */
struct ItemRow {
    // The defaults describe a plain, inert item: "0" stands for no code in the upgrade, TMog and
    // gem columns, component 16 draws nothing, and -1 marks an unset spell or gem offset. The
    // builders below set just what differs, so changing a default here changes each row that
    // leaves the field alone, and the misc rows leave most of them alone.
    std::string sCode, sName, sGroup = "none", sWClass = "hth", s2HandedWClass = "hth";
    std::string sAlternateGfx, sUberCode = "0", sTMogType = "0", sBetterGem = "0";
    std::string sFlippyFile, sInvFile, sUniqueInvFile;
    int nCompleted = 1, nRarity = 1, nLevel = 1;
    int nMinDam = 0, nMaxDam = 0, nMinMisDam = 0, nMaxMisDam = 0, n2HandMinDam = 0, n2HandMaxDam = 0;
    int nRangeAdder = 0, nStrBonus = 0, nDexBonus = 0, nMinAc = 0, nMaxAc = 0, nReqStr = 0, nReqDex = 0;
    int nAbsorbs = 0, nInvWidth = 1, nInvHeight = 1, nBlock = 0, nDurability = 0, nNoDurability = 1;
    int nMissile = 0, nReplenish = 0, nSpecial = 0, nComponent = 16, nBodyLoc1 = 0, nBodyLoc2 = 0;
    int nRArm = 0, nLArm = 0, nTorso = 0, nLegs = 0, nRSpad = 0, nLSpad = 0, n2Handed = 0, nUseable = 0;
    int nType = 0, nSubType = 0, nSound = 0, nUnique = 0, nQuest = 0, nTransparent = 0, nTransTbl = 5;
    int nThrowable = 0, nLightRadius = 0, nBelt = 0, nAutoBelt = 0, nQuivered = 0, nStackable = 0;
    int nSpawnable = 1, nMissileType = 0, nSpellIcon = 0, nDurWarning = 0, nQntWarning = 0, nHasInv = 0;
    int nGemSockets = 0, nTransmogrify = 0, nTMogMin = 0, nTMogMax = 0, nHitClass = 0, n1or2Handed = 0;
    int nTransform = 0, nInvTrans = 0, nWeaponGroupEnum = 0, nWeaponSpeedEnum = 0, nSpeed = 0;
    int nBitfield1 = 1, nCost = 1, nMinStack = 0, nMaxStack = 0, nSpellOffset = -1, nGemOffset = -1;
    int nSkipName = 0, nNightmareUpgrade = 0, nHellUpgrade = 0, nPermStoreItem = 0;
    int nRow = 0; /* row within its own table, for vendor values */
};

// One line of the weapon kind list, filled by position. The eight integers on one line are easy to
// swap without a compile error, so keep the order: two-handed, one-or-two-handed, throwable,
// width, height, lowest damage, highest damage, hit class. The damage pair is that of the first
// code; later codes grow from it.
struct WeaponKind {
    const char* szGroup;
    int nType;
    const char* szWClass;
    const char* sz2HandedWClass;
    int n2Handed, n1or2Handed, nThrowable, nWidth, nHeight, nMinDam, nMaxDam, nHitClass;
    std::vector<const char*> vCodes;
};

/* Weapon kinds; the codes are the component tokens the hands draw. Each
 * kind takes the item type the item rules give it: scepters 24, wands 25,
 * staves 26, bows 27 (with arrows, 5), axes 28, maces 29, 31 and 36,
 * swords and daggers 30 and 32, spears and polearms 33, throwing weapons
 * 34, crossbows 35 (with bolts, 6). */
const std::vector<WeaponKind>& sWeaponKinds() {
    // The order of kinds and codes is data in itself. A code's place in its own list becomes its
    // tier, and its place in the whole list becomes its row number, and both feed the formulas in
    // sBuildWeapons. Inserting a code in the middle therefore shifts levels, colours, vendor
    // stock, upgrade links, unique bases and gamble picks of the rows behind it; appending
    // disturbs less.
    static const std::vector<WeaponKind> vKinds = {
        {"1hsword", 30, "1hs", "1hs", 0, 0, 0, 1, 3, 2, 7, 1, {"ssd", "scm", "flc", "lsd", "wsd"}},
        {"2hsword", 32, "1hs", "2hs", 0, 1, 0, 1, 4, 4, 12, 1, {"clm", "gsd", "2hs", "gis", "bsw"}},
        {"1haxe", 28, "1hs", "1hs", 0, 0, 0, 2, 3, 3, 8, 2, {"hax", "axe", "2ax", "mpi", "wax"}},
        {"2haxe", 28, "2hs", "2hs", 1, 0, 0, 2, 4, 8, 20, 2, {"lax", "bax", "btx", "gax", "gix"}},
        {"1hmace", 29, "1hs", "1hs", 0, 0, 0, 1, 3, 2, 6, 3, {"clb", "spc", "mac", "mst"}},
        {"1hmace", 36, "1hs", "1hs", 0, 0, 0, 1, 3, 3, 7, 3, {"fla"}},
        {"2hmace", 31, "2hs", "2hs", 1, 0, 0, 2, 4, 10, 22, 3, {"whm", "mau", "gma"}},
        {"dagger", 30, "1ht", "1ht", 0, 0, 0, 1, 2, 1, 4, 4, {"dgr", "dir", "kri", "bld"}},
        {"javelin", 34, "1ht", "1ht", 0, 0, 1, 1, 3, 2, 8, 4, {"jav", "pil", "glv"}},
        {"spear", 33, "2ht", "2ht", 1, 0, 0, 2, 4, 4, 14, 4, {"spr", "tri", "pik", "spt"}},
        {"polearm", 33, "2hs", "2hs", 1, 0, 0, 2, 4, 6, 24, 2, {"bar", "vou", "scy", "pax", "hal"}},
        {"staff", 26, "stf", "stf", 1, 0, 0, 1, 4, 2, 6, 3, {"sst", "lst", "cst", "bst", "wst"}},
        {"bow", 27, "bow", "bow", 1, 0, 0, 2, 3, 1, 5, 5, {"sbw", "hbw", "lbw", "cbw", "sbb"}},
        {"Bow", 27, "bow", "bow", 1, 0, 0, 2, 4, 2, 7, 5, {"lbb"}},
        {"crossbow", 35, "xbw", "xbw", 1, 0, 0, 2, 3, 4, 10, 5, {"lxb", "mxb", "hxb", "rxb"}},
        {"none", 25, "1hs", "1hs", 0, 0, 0, 1, 2, 1, 3, 3, {"wnd", "ywn", "bwn", "gwn"}},
        {"1hmace", 24, "1hs", "1hs", 0, 0, 0, 1, 3, 3, 7, 3, {"scp", "gsc", "wsp"}},
        {"dagger", 34, "1ht", "1ht", 0, 0, 1, 1, 2, 2, 5, 4, {"tkf", "bkf"}},
        {"1haxe", 34, "1hs", "1hs", 0, 0, 1, 1, 2, 3, 6, 2, {"tax"}},
        {"1hsword", 38, "1hs", "1hs", 0, 0, 0, 1, 3, 2, 9, 1, {"leg"}},
    };
    return vKinds;
}

// Expands the kinds into one row per code. Values that should climb within a kind come from nTier,
// which restarts at 0 for each kind; values that should merely vary come from nRow, which runs on
// through the whole table.
std::vector<ItemRow> sBuildWeapons() {
    std::vector<ItemRow> vRows;
    for (const WeaponKind& tKind : sWeaponKinds()) {
        int nTier = 0;
        for (const char* szCode : tKind.vCodes) {
            ItemRow t;
            // Taken before the push, so the number equals the index the row is about to get. The
            // vendor columns and the modulo formulas below rely on that.
            t.nRow = static_cast<int>(vRows.size());
            t.sCode = szCode;
            t.sAlternateGfx = szCode;
            t.sName = szCode;
            t.sGroup = tKind.szGroup;
            t.sWClass = tKind.szWClass;
            t.s2HandedWClass = tKind.sz2HandedWClass;
            t.nType = tKind.nType;
            t.n2Handed = tKind.n2Handed;
            t.n1or2Handed = tKind.n1or2Handed;
            t.nThrowable = tKind.nThrowable;
            t.nInvWidth = tKind.nWidth;
            t.nInvHeight = tKind.nHeight;
            // Eight levels per tier plus a spread of 0 to 4 by row. For "flc", row 2 and tier 2,
            // this gives 1 + 16 + 2 = 19; its damage becomes 6 to 15 and its cost 50 + 19 * 40 =
            // 810. The cost reads nLevel, so the level must be set first.
            t.nLevel = 1 + nTier * 8 + t.nRow % 5;
            t.nMinDam = tKind.nMinDam + nTier * 2;
            t.nMaxDam = tKind.nMaxDam + nTier * 4;
            // Only swords of type 32 carry this flag. They keep the one-handed damage and get a
            // second, higher pair for two hands: "clm" does 4 to 12 in one hand and 6 to 18 in
            // two.
            if (tKind.n1or2Handed) {
                t.n2HandMinDam = t.nMinDam + 2;
                t.n2HandMaxDam = t.nMaxDam + 6;
            }
            // Thrown weapons stack, so they get a quantity warning and a missile damage pair
            // slightly above the melee one. Their missile types run from 10 to 29, clear of the 1
            // to 8 that launchers use below; "jav" in row 32 gets 10 + 12 = 22.
            if (tKind.nThrowable) {
                t.nMinMisDam = t.nMinDam + 1;
                t.nMaxMisDam = t.nMaxDam + 2;
                t.nStackable = 1;
                t.nMinStack = 10;
                t.nMaxStack = 40;
                t.nQntWarning = 5;
                t.nMissileType = 10 + t.nRow % 20;
            }
            const bool bLauncher = tKind.nType == 27 || tKind.nType == 35;
            // A std::string, so that the comparison with "dagger" further down compares the text
            // and not two pointers.
            const std::string sGroup = tKind.szGroup;
            // Bows and crossbows fire missiles, so their reach stays 0. Among the others, spears
            // and polearms reach 2 further and the swords usable in either hand 1 further; the
            // remaining kinds keep the default of 0.
            if (bLauncher) {
                t.nMissile = 1;
                t.nMissileType = 1 + t.nRow % 8;
                t.nRangeAdder = 0;
            } else if (tKind.nType == 33) {
                t.nRangeAdder = 2;
            } else if (tKind.nType == 32 && tKind.n1or2Handed) {
                t.nRangeAdder = 1;
            }
            // Two-handed weapons need 15 more strength at the same tier: "bax", tier 1, needs 10 +
            // 12 + 15 = 37, while the one-handed "axe" at that tier needs 22.
            t.nReqStr = 10 + nTier * 12 + (tKind.n2Handed ? 15 : 0);
            // Dexterity is asked for bows, the dagger group and thrown weapons. Crossbows are left
            // out on purpose of the test, since it names type 27 and not bLauncher. The group test
            // catches daggers of type 30, which the type alone would not separate from swords.
            t.nReqDex = (tKind.nType == 27 || sGroup == "dagger" || tKind.nThrowable) ? 15 + nTier * 10 : 0;
            t.nStrBonus = tKind.n2Handed ? 100 : 75;
            t.nDexBonus = bLauncher ? 100 : 0;
            t.nDurability = 20 + nTier * 8;
            t.nNoDurability = 0;
            t.nDurWarning = 3;
            t.nComponent = 5;
            // Right hand first, left hand second; shields and quivers list the same two the other
            // way round.
            t.nBodyLoc1 = 4;
            t.nBodyLoc2 = 5;
            t.nUseable = 0;
            t.nSound = 1 + tKind.nType % 7;
            t.nHitClass = tKind.nHitClass;
            t.nWeaponGroupEnum = tKind.nHitClass;
            t.nWeaponSpeedEnum = nTier % 4;
            // Cycles through -10, 0 and 10 as the tier rises, so a negative speed is a normal
            // value in this column.
            t.nSpeed = (nTier % 3) * 10 - 10;
            t.nGemSockets = 2 + nTier % 3;
            t.nHasInv = 1;
            t.nTransform = t.nRow % 9;
            t.nInvTrans = (t.nRow + 3) % 9;
            t.nCost = 50 + t.nLevel * 40;
            // Type 38 holds the single code "leg". Marking it as a quest item clears its spawnable
            // flag on the next line, keeps it out of sEquipmentCodes, and matches the name test in
            // MakeGamble.
            t.nQuest = tKind.nType == 38 ? 1 : 0;
            t.nSpawnable = t.nQuest ? 0 : 1;
            t.nLightRadius = 0;
            t.sFlippyFile = std::string("flp") + szCode;
            t.sInvFile = std::string("inv") + szCode;
            t.sUniqueInvFile = std::string("inv") + szCode + "u";
            t.nNightmareUpgrade = 0;
            t.nHellUpgrade = 0;
            vRows.push_back(t);
            ++nTier;
        }
    }
    /* A few base kinds name a better kind of the same group as their upgrade. */
    for (size_t i = 0; i + 1 < vRows.size(); ++i) {
        // Works on neighbours in the finished list, so it has to run after all rows exist. Rows 0,
        // 3 and 6 link "ssd" to "scm", "lsd" to "wsd" and "gsd" to "2hs"; row 9, "bsw", gets no
        // link because the next row is an axe. Group names must match exactly, so "bow" and "Bow"
        // count as different groups. The bound is written as i + 1 < size because size - 1 would
        // wrap on an empty list.
        if (vRows[i].sGroup == vRows[i + 1].sGroup && i % 3 == 0) {
            vRows[i].sUberCode = vRows[i + 1].sCode;
        }
    }
    return vRows;
}

// Also filled by position: item type, two body locations, component, width, height, then the
// armour class of the first tier. A kind worn in one place repeats that location in both fields.
struct ArmorKind {
    int nType, nBodyLoc1, nBodyLoc2, nComponent, nWidth, nHeight, nBaseAc;
    std::vector<const char*> vCodes;
};

const std::vector<ArmorKind>& sArmorKinds() {
    // Helmets, torso armour and shields name a component to draw; gloves, boots and belts use 16,
    // which draws nothing. As with the weapons, the order of the codes fixes tier and row number.
    static const std::vector<ArmorKind> vKinds = {
        {37, 1, 1, 0, 2, 2, 3, {"cap", "skp", "hlm", "fhl", "ghm", "crn", "msk", "bhm", "hdm"}},
        {3, 3, 3, 1, 2, 3, 8, {"qui", "lea", "hla", "stu", "rng", "scl", "chn", "brs", "spl", "plt", "fld",
                                  "gth", "ful", "aar", "ltp"}},
        {2, 5, 4, 7, 2, 2, 4, {"buc", "sml", "lrg", "kit", "tow", "gts", "bsh", "spk"}},
        {16, 10, 10, 16, 2, 2, 2, {"lgl", "vgl", "mgl", "tgl", "hgl"}},
        {15, 9, 9, 16, 2, 2, 2, {"lbt", "vbt", "mbt", "tbt", "hbt"}},
        {19, 8, 8, 16, 2, 1, 2, {"lbl", "vbl", "mbl", "tbl", "hbl", "zlb", "zvb", "zmb", "ztb", "zhb"}},
    };
    return vKinds;
}

// The armour counterpart of sBuildWeapons, with the same split: nTier drives what should grow
// within a kind, nRow what should vary over the table. Weapon fields are left at their defaults,
// and sockets are given to torso armour, shields and helmets.
std::vector<ItemRow> sBuildArmor() {
    std::vector<ItemRow> vRows;
    for (const ArmorKind& tKind : sArmorKinds()) {
        int nTier = 0;
        for (const char* szCode : tKind.vCodes) {
            ItemRow t;
            t.nRow = static_cast<int>(vRows.size());
            t.sCode = szCode;
            t.sAlternateGfx = szCode;
            t.sName = szCode;
            t.nType = tKind.nType;
            t.nBodyLoc1 = tKind.nBodyLoc1;
            t.nBodyLoc2 = tKind.nBodyLoc2;
            t.nComponent = tKind.nComponent;
            t.nInvWidth = tKind.nWidth;
            t.nInvHeight = tKind.nHeight;
            t.nLevel = 1 + nTier * 4;
            // The range both rises and widens with the tier. "brs", tier 7 of the torso kind, gets
            // 8 + 21 = 29 as its minimum and 29 + 2 + 7 = 38 as its maximum, at level 29. The
            // maximum is built on the minimum, so it cannot fall below it.
            t.nMinAc = tKind.nBaseAc + nTier * 3;
            t.nMaxAc = t.nMinAc + 2 + nTier;
            t.nReqStr = 10 + nTier * 8;
            t.nDurability = 12 + nTier * 4;
            t.nNoDurability = 0;
            t.nDurWarning = 3;
            if (tKind.nType == 3) {
                /* rows of the armour token table: 0 light, 1 medium, 2 heavy */
                int nWeight = nTier * 3 / static_cast<int>(tKind.vCodes.size());
                // Integer division cuts the codes into three equal bands. With 15 torso codes,
                // tiers 0 to 4 give 0, tiers 5 to 9 give 1 and tiers 10 to 14 give 2. Since the
                // tier stays below the number of codes, the result never reaches 3, which has no
                // row in the token table.
                t.nRArm = nWeight;
                t.nLArm = nWeight;
                t.nTorso = nWeight;
                t.nLegs = nWeight;
                // Shoulders follow the weight on odd tiers only, so that armour with the light
                // shoulder value on a heavier body occurs too: tier 6 has torso 1 with shoulders
                // 0, tier 7 has 1 for both.
                t.nRSpad = nTier % 2 ? nWeight : 0;
                t.nLSpad = nTier % 2 ? nWeight : 0;
                t.nGemSockets = 1 + nTier % 4;
                t.nHasInv = 1;
            }
            if (tKind.nType == 2) {
                t.nBlock = 10 + nTier * 4;
                t.nGemSockets = 1 + nTier % 3;
                t.nHasInv = 1;
            }
            if (tKind.nType == 37) {
                t.nGemSockets = 1 + nTier % 3;
                t.nHasInv = 1;
            }
            t.nAbsorbs = tKind.nType == 3 ? nTier / 3 : 0;
            t.nSound = 8 + tKind.nType % 5;
            t.nTransform = t.nRow % 9;
            t.nInvTrans = (t.nRow + 5) % 9;
            t.nCost = 30 + t.nLevel * 25;
            t.sFlippyFile = std::string("flp") + szCode;
            t.sInvFile = std::string("inv") + szCode;
            t.sUniqueInvFile = std::string("inv") + szCode + "u";
            vRows.push_back(t);
            ++nTier;
        }
    }
    return vRows;
}

// Adds the misc rows one by one, since they have little in common. The codes are referred to by
// literal text elsewhere here: "rin" and "amu" by the unique, set and gamble tables, and the
// scrolls and books by MakeBooks. Rename them in all those places together.
std::vector<ItemRow> sBuildMisc() {
    std::vector<ItemRow> vRows;
    // Returns a reference to the new last element so the caller can finish the row in place. The
    // next fnAdd may reallocate the vector and leave that reference dangling, which is why each
    // use below ends before another row is added.
    auto fnAdd = [&](const std::string& sCode, int nType) -> ItemRow& {
        ItemRow t;
        t.nRow = static_cast<int>(vRows.size());
        t.sCode = sCode;
        t.sName = sCode;
        t.nType = nType;
        t.nLevel = 1;
        t.nCost = 10;
        t.sFlippyFile = "flp" + sCode;
        t.sInvFile = "inv" + sCode;
        vRows.push_back(t);
        return vRows.back();
    };
    // Expects a fresh row from fnAdd and overwrites its level and cost. The cost follows the
    // level: the third healing potion, "hp3", has level 24 and costs 480.
    auto fnPotion = [](ItemRow& t, int nLevel) {
        t.nUseable = 1;
        t.nBelt = 1;
        t.nAutoBelt = 1;
        t.nLevel = nLevel;
        t.nCost = 20 * nLevel;
        t.nSound = 3;
    };
    for (int n = 1; n <= 5; ++n) {
        fnPotion(fnAdd("hp" + std::to_string(n), 8), n * 8);
    }
    for (int n = 1; n <= 5; ++n) {
        fnPotion(fnAdd("mp" + std::to_string(n), 9), n * 8);
    }
    for (const char* szCode : {"rvs", "rvl", "vps", "vpl", "yps", "ypl", "wms", "wml"}) {
        fnPotion(fnAdd(szCode, 11), 10);
    }
    fnPotion(fnAdd("elx", 11), 20);
    fnAdd("hrb", 14).nQuest = 0;
    {
        // The braces end the life of the reference before the next fnAdd call; the same pattern is
        // used for the other single rows.
        ItemRow& t = fnAdd("box", 23);
        t.nInvWidth = 2;
        t.nInvHeight = 2;
        t.nQuest = 1;
        t.nUseable = 1;
        t.nHasInv = 1;
    }
    for (const char* szCode : {"isc", "tsc"}) {
        ItemRow& t = fnAdd(szCode, 17);
        t.nUseable = 1;
        t.nBelt = 1;
        t.nCost = 50;
    }
    {
        ItemRow& t = fnAdd("ibk", 18);
        t.nInvHeight = 2;
        t.nUseable = 1;
        t.nStackable = 1;
        t.nMinStack = 1;
        t.nMaxStack = 20;
        t.nCost = 100;
    }
    {
        ItemRow& t = fnAdd("tbk", 22);
        t.nInvHeight = 2;
        t.nUseable = 1;
        t.nStackable = 1;
        t.nMinStack = 1;
        t.nMaxStack = 20;
        t.nCost = 100;
    }
    // Gems come in runs of five grades per colour: n / 5 is the colour, n % 5 the grade. Gem 7 is
    // grade 2 of colour 1, so it gets level 25, cost 300, transform 1 and gem 8 as its better gem.
    // Gem 9 names itself. The n + 1 stays inside the code list as long as the gems come in full
    // runs of five.
    for (int n = 0; n < NUM_GEMOFFSETS; ++n) {
        ItemRow& t = fnAdd(gszGemCodes[n], 20);
        t.nLevel = 1 + (n % 5) * 12;
        t.nCost = 100 * (1 + n % 5);
        /* the next grade of the same colour, the last grade points at itself */
        t.sBetterGem = gszGemCodes[n % 5 == 4 ? n : n + 1];
        t.nTransform = (n / 5) % 9;
    }
    {
        ItemRow& t = fnAdd("rin", 10);
        // Two different locations, since a ring fits either ring slot; the amulet below repeats
        // its one location.
        t.nBodyLoc1 = 6;
        t.nBodyLoc2 = 7;
        t.nCost = 500;
        t.nLevel = 5;
    }
    {
        ItemRow& t = fnAdd("amu", 12);
        t.nBodyLoc1 = 2;
        t.nBodyLoc2 = 2;
        t.nCost = 900;
        t.nLevel = 10;
    }
    {
        ItemRow& t = fnAdd("gld", 4);
        t.nStackable = 1;
        t.nMinStack = 1;
        t.nMaxStack = 5000;
    }
    {
        ItemRow& t = fnAdd("key", 21);
        t.nStackable = 1;
        t.nMinStack = 1;
        t.nMaxStack = 12;
        t.nQntWarning = 2;
    }
    fnAdd("ear", 7).nSpawnable = 0;
    {
        // A quiver goes to the left hand first, the hand a shield also prefers, and is drawn there
        // through component 6. The bolt row below differs in its type and in its smaller maximum
        // stack, 300 against 500.
        ItemRow& t = fnAdd("aqv", 5);
        t.nBodyLoc1 = 5;
        t.nBodyLoc2 = 4;
        t.nComponent = 6;
        t.nInvHeight = 3;
        t.nStackable = 1;
        t.nQuivered = 1;
        t.nMinStack = 100;
        t.nMaxStack = 500;
        t.sAlternateGfx = "aqv";
    }
    {
        ItemRow& t = fnAdd("cqv", 6);
        t.nBodyLoc1 = 5;
        t.nBodyLoc2 = 4;
        t.nComponent = 6;
        t.nInvHeight = 3;
        t.nStackable = 1;
        t.nQuivered = 1;
        t.nMinStack = 100;
        t.nMaxStack = 300;
        t.sAlternateGfx = "cqv";
    }
    return vRows;
}

// Built on first use and then kept for the rest of the run, so each caller sees the same rows in
// the same order and may hold the reference. The next two functions work alike.
const std::vector<ItemRow>& sWeapons() {
    static const std::vector<ItemRow> vRows = sBuildWeapons();
    return vRows;
}
const std::vector<ItemRow>& sArmor() {
    static const std::vector<ItemRow> vRows = sBuildArmor();
    return vRows;
}
const std::vector<ItemRow>& sMisc() {
    static const std::vector<ItemRow> vRows = sBuildMisc();
    return vRows;
}

std::vector<std::string> sCodesOf(const std::vector<ItemRow>& vRows) {
    std::vector<std::string> vCodes;
    for (const ItemRow& t : vRows) {
        vCodes.push_back(t.sCode);
    }
    return vCodes;
}

/* The vendor byte of a row: a few vendors stock each kind. */
int sVendorValue(const ItemRow& t, int nVendor, int nColumn) {
    // The decision depends on the row and the vendor but not on the column, so the five values of
    // one vendor agree: either all come from the switch or all are 0. Adding nColumn to the draw
    // would let a vendor have a maximum without a minimum. The type enters with a factor of 97
    // because row numbers start over in each of the three tables.
    bool bStocks = Mix(t.nRow + t.nType * 97, nVendor, 4) == 0;
    if (!bStocks) {
        return 0;
    }
    // Types from 24 up are the weapons and, as 37, the helmets, so those get magic stock; shields,
    // torso armour, gloves, boots, belts and misc items get 0 in both columns. The last branch
    // also takes any column number above 3 and yields 5 to 34.
    switch (nColumn) {
        case 0: return 1;                    /* Min */
        case 1: return 2 + t.nRow % 3;       /* Max */
        case 2: return t.nType >= 24 ? 1 : 0; /* MagicMin */
        case 3: return t.nType >= 24 ? 2 : 0; /* MagicMax */
        default: return 5 + t.nLevel % 30;   /* MagicLvl */
    }
}

// Weapons, armour and misc items all pass through here, so a column added, renamed or moved
// changes the three tables alike. Fields that no builder sets still get their column and are
// written with the ItemRow default.
Table sItemTable(const std::string& sName, const std::vector<ItemRow>& vSource) {
    Table t;
    t.sName = sName;
    Rows<ItemRow> p = Share(vSource);
    t.nRows = static_cast<int>(p->size());
    Field(t, "completed", p, [](const ItemRow& r) { return r.nCompleted; });
    Field(t, "rarity", p, [](const ItemRow& r) { return r.nRarity; });
    Field(t, "level", p, [](const ItemRow& r) { return r.nLevel; });
    Field(t, "mindam", p, [](const ItemRow& r) { return r.nMinDam; });
    Field(t, "maxdam", p, [](const ItemRow& r) { return r.nMaxDam; });
    Field(t, "minmisdam", p, [](const ItemRow& r) { return r.nMinMisDam; });
    Field(t, "maxmisdam", p, [](const ItemRow& r) { return r.nMaxMisDam; });
    Field(t, "2handmindam", p, [](const ItemRow& r) { return r.n2HandMinDam; });
    Field(t, "2handmaxdam", p, [](const ItemRow& r) { return r.n2HandMaxDam; });
    Field(t, "rangeadder", p, [](const ItemRow& r) { return r.nRangeAdder; });
    Field(t, "strbonus", p, [](const ItemRow& r) { return r.nStrBonus; });
    Field(t, "dexbonus", p, [](const ItemRow& r) { return r.nDexBonus; });
    Field(t, "minac", p, [](const ItemRow& r) { return r.nMinAc; });
    Field(t, "maxac", p, [](const ItemRow& r) { return r.nMaxAc; });
    Field(t, "reqstr", p, [](const ItemRow& r) { return r.nReqStr; });
    Field(t, "reqdex", p, [](const ItemRow& r) { return r.nReqDex; });
    Field(t, "absorbs", p, [](const ItemRow& r) { return r.nAbsorbs; });
    Field(t, "invwidth", p, [](const ItemRow& r) { return r.nInvWidth; });
    Field(t, "invheight", p, [](const ItemRow& r) { return r.nInvHeight; });
    Field(t, "block", p, [](const ItemRow& r) { return r.nBlock; });
    Field(t, "durability", p, [](const ItemRow& r) { return r.nDurability; });
    Field(t, "nodurability", p, [](const ItemRow& r) { return r.nNoDurability; });
    Field(t, "missile", p, [](const ItemRow& r) { return r.nMissile; });
    Field(t, "replenish", p, [](const ItemRow& r) { return r.nReplenish; });
    Field(t, "special", p, [](const ItemRow& r) { return r.nSpecial; });
    Field(t, "component", p, [](const ItemRow& r) { return r.nComponent; });
    Field(t, "bodyloc1", p, [](const ItemRow& r) { return r.nBodyLoc1; });
    Field(t, "bodyloc2", p, [](const ItemRow& r) { return r.nBodyLoc2; });
    Field(t, "rArm", p, [](const ItemRow& r) { return r.nRArm; });
    Field(t, "lArm", p, [](const ItemRow& r) { return r.nLArm; });
    Field(t, "torso", p, [](const ItemRow& r) { return r.nTorso; });
    Field(t, "legs", p, [](const ItemRow& r) { return r.nLegs; });
    Field(t, "rspad", p, [](const ItemRow& r) { return r.nRSpad; });
    Field(t, "lspad", p, [](const ItemRow& r) { return r.nLSpad; });
    Field(t, "2handed", p, [](const ItemRow& r) { return r.n2Handed; });
    Field(t, "useable", p, [](const ItemRow& r) { return r.nUseable; });
    Field(t, "type", p, [](const ItemRow& r) { return r.nType; });
    Field(t, "subtype", p, [](const ItemRow& r) { return r.nSubType; });
    Field(t, "sound", p, [](const ItemRow& r) { return r.nSound; });
    Field(t, "unique", p, [](const ItemRow& r) { return r.nUnique; });
    Field(t, "quest", p, [](const ItemRow& r) { return r.nQuest; });
    Field(t, "transparent", p, [](const ItemRow& r) { return r.nTransparent; });
    Field(t, "transtbl", p, [](const ItemRow& r) { return r.nTransTbl; });
    Field(t, "throwable", p, [](const ItemRow& r) { return r.nThrowable; });
    /* a few weapons that monsters carry give light */
    Field(t, "lightradius", p, [](const ItemRow& r) {
        // The three codes are matched here and not stored in the rows, so nLightRadius stays 0 in
        // the row of "flc" although its column says 3. Code that reads the rows directly does not
        // see these values.
        return r.sCode == "flc" ? 3 : r.sCode == "gsd" ? 5 : r.sCode == "lsd" ? 2 : r.nLightRadius;
    });
    Field(t, "belt", p, [](const ItemRow& r) { return r.nBelt; });
    Field(t, "autobelt", p, [](const ItemRow& r) { return r.nAutoBelt; });
    Field(t, "quivered", p, [](const ItemRow& r) { return r.nQuivered; });
    Field(t, "stackable", p, [](const ItemRow& r) { return r.nStackable; });
    Field(t, "spawnable", p, [](const ItemRow& r) { return r.nSpawnable; });
    Field(t, "missiletype", p, [](const ItemRow& r) { return r.nMissileType; });
    Field(t, "spellicon", p, [](const ItemRow& r) { return r.nSpellIcon; });
    Field(t, "durwarning", p, [](const ItemRow& r) { return r.nDurWarning; });
    Field(t, "qntwarning", p, [](const ItemRow& r) { return r.nQntWarning; });
    Field(t, "hasinv", p, [](const ItemRow& r) { return r.nHasInv; });
    Field(t, "gemsockets", p, [](const ItemRow& r) { return r.nGemSockets; });
    Field(t, "Transmogrify", p, [](const ItemRow& r) { return r.nTransmogrify; });
    Field(t, "TMogMin", p, [](const ItemRow& r) { return r.nTMogMin; });
    Field(t, "TMogMax", p, [](const ItemRow& r) { return r.nTMogMax; });
    Field(t, "hit class", p, [](const ItemRow& r) { return r.nHitClass; });
    Field(t, "1or2handed", p, [](const ItemRow& r) { return r.n1or2Handed; });
    Field(t, "Transform", p, [](const ItemRow& r) { return r.nTransform; });
    Field(t, "InvTrans", p, [](const ItemRow& r) { return r.nInvTrans; });
    Field(t, "weapongroupenum", p, [](const ItemRow& r) { return r.nWeaponGroupEnum; });
    Field(t, "weaponspeedenum", p, [](const ItemRow& r) { return r.nWeaponSpeedEnum; });
    Field(t, "speed", p, [](const ItemRow& r) { return r.nSpeed; });
    Field(t, "bitfield1", p, [](const ItemRow& r) { return r.nBitfield1; });
    Field(t, "cost", p, [](const ItemRow& r) { return r.nCost; });
    Field(t, "minstack", p, [](const ItemRow& r) { return r.nMinStack; });
    Field(t, "maxstack", p, [](const ItemRow& r) { return r.nMaxStack; });
    Field(t, "spelloffset", p, [](const ItemRow& r) { return r.nSpellOffset; });
    Field(t, "gemoffset", p, [](const ItemRow& r) { return r.nGemOffset; });
    Field(t, "code", p, [](const ItemRow& r) { return r.sCode; });
    // Misc rows other than the two quivers leave this field empty, and their own code stands in
    // for it, so the column has no blank cell.
    Field(t, "alternategfx", p, [](const ItemRow& r) { return r.sAlternateGfx.empty() ? r.sCode : r.sAlternateGfx; });
    Field(t, "ubercode", p, [](const ItemRow& r) { return r.sUberCode; });
    Field(t, "wclass", p, [](const ItemRow& r) { return r.sWClass; });
    Field(t, "2handedwclass", p, [](const ItemRow& r) { return r.s2HandedWClass; });
    Field(t, "group", p, [](const ItemRow& r) { return r.sGroup; });
    Field(t, "TMogType", p, [](const ItemRow& r) { return r.sTMogType; });
    Field(t, "name", p, [](const ItemRow& r) { return r.sName; });
    Field(t, "flippyfile", p, [](const ItemRow& r) { return r.sFlippyFile; });
    Field(t, "invfile", p, [](const ItemRow& r) { return r.sInvFile; });
    Field(t, "uniqueinvfile", p, [](const ItemRow& r) { return r.sUniqueInvFile; });
    Field(t, "BetterGem", p, [](const ItemRow& r) { return r.sBetterGem; });
    Field(t, "SkipName", p, [](const ItemRow& r) { return r.nSkipName; });
    // The outer loop is the column kind, so the first suffix is written for all vendors before the
    // second begins. Both loop variables are captured by value: by reference, the lambdas would
    // outlive them.
    for (int nColumn = 0; nColumn < NUM_VENDOR_COLUMNS; ++nColumn) {
        for (int nVendor = 0; nVendor < NUM_VENDORS; ++nVendor) {
            Field(t, std::string(gszVendorNames[nVendor]) + gszVendorColumnSuffixes[nColumn], p,
                  [nVendor, nColumn](const ItemRow& r) { return sVendorValue(r, nVendor, nColumn); });
        }
    }
    Field(t, "NightmareUpgrade", p, [](const ItemRow& r) { return r.nNightmareUpgrade; });
    Field(t, "HellUpgrade", p, [](const ItemRow& r) { return r.nHellUpgrade; });
    Field(t, "PermStoreItem", p, [](const ItemRow& r) { return r.nPermStoreItem; });
    return t;
}

/* ---- Properties -------------------------------------------------------------- */

/* Property codes the affixes draw from: plain stat bonuses, and codes of
 * every handler family of the item-property code: the unsigned ones (ar02,
 * mm01, mh01, du01, hl11, md00), both damages (dm02), the resistance
 * groups (ra00, ra01) and the skill levels (sk08). */
const std::vector<std::string>& sPlainModCodes() {
    // The position in this list decides what a draw yields, so inserting or removing a code
    // changes the properties of nearly any generated row. sMakeProperty changes letters by
    // position and needs each code to start with a lower-case letter and to have at least three
    // characters.
    static const std::vector<std::string> vCodes = {
        "ar00", "ar01", "ar02", "st00", "dx00", "vt00", "in00", "mm00", "mh00", "ht00", "bl00", "dc00",
        "df00", "dl00", "dm00", "rf00", "rl00", "rc00", "rm00", "rp00", "ra00", "af00", "al00", "am00",
        "ac00", "du00", "lf00", "ib00", "ko00", "lt00", "rq00", "ve00", "gh00", "pd00", "nd00", "md00",
        "mm01", "mh01", "du01", "hl11", "dm02", "ra01", "sk08"};
    return vCodes;
}

// Handles A to Z alone and leaves digits and other characters as they are, independent of the
// locale.
std::string sLower(std::string s) {
    for (char& c : s) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return s;
}

// A linear search that lowers only the wanted code, so entries of the table match only if they are
// in lower case themselves: "Ar02" finds "ar02". An unknown code throws, which stops the run
// instead of putting a wrong offset into a table.
int sModOffsetOf(const std::string& sCode) {
    for (const MOD_CODE_STRUCT& t : gtModCodes) {
        if (sLower(sCode) == t.szCode) {
            return t.nModOffset;
        }
    }
    throw std::logic_error("mod code not in the table: " + sCode);
}

struct Property {
    std::string sCode; /* "" for an unused slot */
    int nMin = 0, nMax = 0;
};

// Builds one property from the seed and slot, so the same pair and level give the same result
// again. The four draws use different second arguments for a given slot, which keeps code, bounds
// and variant from sharing one draw. The level raises the bounds by one for each four levels.
Property sMakeProperty(int nSeed, int nSlot, int nLevel) {
    const std::vector<std::string>& vCodes = sPlainModCodes();
    Property t;
    t.sCode = vCodes[Mix(nSeed, nSlot * 31 + 7, static_cast<int>(vCodes.size()))];
    t.nMin = 1 + nLevel / 4 + Mix(nSeed, nSlot, 3);
    // At level 13, with draws of 2 and 4, the minimum is 1 + 3 + 2 = 6 and the maximum 6 + 1 + 4 =
    // 11. The variants below turn that into 6 to 6 or into -6 to -11; in the second case nMin is
    // the larger number, so readers must not assume nMin <= nMax.
    t.nMax = t.nMin + 1 + Mix(nSeed, nSlot + 100, 5);
    switch (Mix(nSeed, nSlot * 13 + 5, 8)) {
        case 0: /* equal bounds: a fixed value, no draw */
            t.nMax = t.nMin;
            break;
        case 1: /* a negative range, the smaller magnitude first */
            t.nMin = -t.nMin;
            t.nMax = -t.nMax;
            break;
        case 2: /* the loader ignores the letters' case */
            t.sCode[0] = static_cast<char>(t.sCode[0] - 'a' + 'A');
            // The codes in the list have a digit in this place, which the test leaves alone; in
            // practice the first letter is what changes, as in "Ar02".
            t.sCode[2] = static_cast<char>(t.sCode[2] >= 'a' ? t.sCode[2] - 'a' + 'A' : t.sCode[2]);
            break;
        default:
            break;
    }
    return t;
}

/* Columns <prefix>N<code>, [<prefix>N<offset>], <prefix>N<min>, <prefix>N<max> for N = 1..nCount,
 * one group of four (or three) per property, in property order. */
template <class T, class Fn>
void sPropertyColumns(Table& t, const Rows<T>& p, const std::string& sPrefix, int nCount, bool bOffset,
                      const std::string& sCode, const std::string& sMin, const std::string& sMax,
                      Fn fnProperty) {
    // fnProperty takes the row and a property number counted from 1, and the callers subtract 1 to
    // index their slots. It is called anew for each column of a property, so it has to return the
    // same property each time. With prefix "mod" the first group is mod1code, mod1offset, mod1min
    // and mod1max.
    for (int n = 1; n <= nCount; ++n) {
        std::string sBase = sPrefix + std::to_string(n);
        Field(t, sBase + sCode, p, [fnProperty, n](const T& r) { return fnProperty(r, n).sCode; });
        if (bOffset) {
            Field(t, sBase + "offset", p, [fnProperty, n](const T& r) {
                const Property tProp = fnProperty(r, n);
                // An unused slot is written as -1 and never looked up, since the search would
                // throw on an empty code. Codes with a raised letter resolve to the same offset as
                // their lower-case form.
                return tProp.sCode.empty() ? -1 : sModOffsetOf(tProp.sCode);
            });
        }
        Field(t, sBase + sMin, p, [fnProperty, n](const T& r) { return fnProperty(r, n).nMin; });
        Field(t, sBase + sMax, p, [fnProperty, n](const T& r) { return fnProperty(r, n).nMax; });
    }
}

/* ---- Affixes ------------------------------------------------------------------- */

struct MagicAffix {
    int nIndex, nNumMods, nLevel;
    std::string sName;
    std::vector<Property> vProps; /* 3 slots */
};

// Builds both the prefix and the suffix table; the salt is what sets their contents apart. Each
// row is filled with three slots whatever its number of mods, because the columns index all three.
Table sMagicAffixes(const std::string& sName, const std::string& sNamePrefix, int nCount, int nSalt) {
    std::vector<MagicAffix> vRows;
    for (int i = 0; i < nCount; ++i) {
        MagicAffix a;
        a.nIndex = i;
        // Climbs by 3 and starts over after 20 rows: row 19 has level 58, row 20 level 1 again.
        // The multiply and add columns follow this level, so it must be set before the properties
        // are made as well.
        a.nLevel = 1 + (i * 3) % 60;
        a.nNumMods = 1 + Mix(i, nSalt, 3);
        a.sName = sNamePrefix + Padded(i, 2);
        for (int n = 0; n < 3; ++n) {
            /* Now and then a used slot is left empty: no property. */
            const bool bEmpty = n == 1 && a.nNumMods == 3 && i % 7 == 0;
            // An emptied slot is the middle one of three, and nNumMods still says 3. A reader
            // therefore has to go through all counted slots and skip the blank one, not stop at
            // the first blank.
            a.vProps.push_back(n < a.nNumMods && !bEmpty ? sMakeProperty(i * 7 + nSalt, n, a.nLevel) : Property());
        }
        vRows.push_back(a);
    }
    Table t;
    t.sName = sName;
    Rows<MagicAffix> p = Share(vRows);
    t.nRows = nCount;
    Field(t, "nummods", p, [](const MagicAffix& r) { return r.nNumMods; });
    sPropertyColumns(t, p, "mod", 3, true, "code", "min", "max",
                     [](const MagicAffix& r, int n) { return r.vProps[n - 1]; });
    static const char* const aszKinds[] = {"Armor", "Shield", "Weapon", "Scepter", "Wand", "Staff",
                                           "Bow",   "Boots",  "Gloves", "Belt",    "Ring", "Amulet"};
    int nKind = 0;
    for (const char* szKind : aszKinds) {
        // nKind is captured by value, so each column keeps the number it had when it was added.
        // One draw result out of three shuts the affix out of that item kind.
        Field(t, szKind, p, [nKind, nSalt](const MagicAffix& r) { return Mix(r.nIndex, nKind + nSalt, 3) != 0 ? 1 : 0; });
        ++nKind;
    }
    Field(t, "spawnable", p, [](const MagicAffix&) { return 1; });
    Field(t, "transform", p, [](const MagicAffix& r) { return r.nIndex % 4 == 0 ? 1 : 0; });
    Field(t, "transformcolor", p, [](const MagicAffix& r) { return r.nIndex % 21; });
    Field(t, "level", p, [](const MagicAffix& r) { return r.nLevel; });
    // Three neighbouring affixes share a group: rows 0 to 2 are group 0, rows 3 to 5 group 1.
    Field(t, "group", p, [](const MagicAffix& r) { return r.nIndex / 3; });
    Field(t, "divide", p, [](const MagicAffix&) { return 1024; });
    Field(t, "multiply", p, [](const MagicAffix& r) { return 256 + r.nLevel * 8; });
    Field(t, "add", p, [](const MagicAffix& r) { return r.nLevel * 10; });
    Field(t, "name", p, [](const MagicAffix& r) { return r.sName; });
    return t;
}

// Rare affixes carry a name and price terms but no properties, so there is no row struct: each
// cell is computed straight from its row number. The kinds list has 16 entries here, against 12
// for the magic affixes, and a kind is shut out on one draw result out of four.
Table sRareAffixes(const std::string& sName, const std::string& sNamePrefix, int nCount, int nSalt) {
    Table t;
    t.sName = sName;
    t.nRows = nCount;
    static const char* const aszKinds[] = {"Armor",   "Helm", "Shield", "Sword", "Axe",   "Mace",
                                           "Spear",   "Scepter", "Wand", "Staff", "Bow",   "Boots",
                                           "Gloves",  "Belt", "Ring",   "Amulet"};
    int nKind = 0;
    for (const char* szKind : aszKinds) {
        Add(t, szKind, [nKind, nSalt](int nRow) { return Cell(Mix(nRow, nKind + nSalt, 4) != 0 ? 1 : 0); });
        ++nKind;
    }
    Add(t, "add", [](int nRow) { return Cell(nRow * 5); });
    Add(t, "multiply", [](int nRow) { return Cell(256 + nRow); });
    Add(t, "divide", Number(1024));
    Add(t, "name", [sNamePrefix](int nRow) { return sNamePrefix + Padded(nRow, 2); });
    return t;
}

/* Base codes that unique and set items are made from. */
std::vector<std::string> sEquipmentCodes() {
    std::vector<std::string> vCodes;
    // With the present lists this gives 69 weapons, 52 armour rows, the ring and the amulet, 123
    // codes in all. MakeUniqueItems and MakeSetItems pick from it modulo its size, so a change in
    // length or order gives their rows other bases.
    for (const ItemRow& t : sWeapons()) {
        if (t.nQuest == 0) {
            vCodes.push_back(t.sCode);
        }
    }
    for (const ItemRow& t : sArmor()) {
        vCodes.push_back(t.sCode);
    }
    vCodes.push_back("rin");
    vCodes.push_back("amu");
    return vCodes;
}

}  // namespace

// The codes keep the order of the rows, so an index here is also the row number in the weapons
// table. The armour and misc lists follow the same rule.
const std::vector<std::string>& WeaponCodes() {
    static const std::vector<std::string> vCodes = sCodesOf(sWeapons());
    return vCodes;
}
const std::vector<std::string>& ArmorCodes() {
    static const std::vector<std::string> vCodes = sCodesOf(sArmor());
    return vCodes;
}
const std::vector<std::string>& MiscCodes() {
    static const std::vector<std::string> vCodes = sCodesOf(sMisc());
    return vCodes;
}

/* One localized name per item kind, keyed by its code. One name is longer
 * than an item record holds, so that the cut shows. */
std::vector<StringSpec> ItemStrings() {
    std::vector<StringSpec> vStrings;
    // Pointers, because a braced list cannot hold references. The code serves as the key, and the
    // item rows use that same code as their name column, so the two must stay equal for a name to
    // be found.
    for (const std::vector<ItemRow>* pvRows : {&sWeapons(), &sArmor(), &sMisc()}) {
        for (const ItemRow& t : *pvRows) {
            std::u16string sText = u"Item ";
            // Widening through unsigned char keeps a byte above 127 from being sign-extended into
            // a wrong 16-bit unit. The codes in use are plain ASCII.
            for (unsigned char c : t.sCode) {
                sText.push_back(c);
            }
            if (t.sCode == "box") {
                // "Item box" is 8 characters, so the padded text comes to 78.
                sText += std::u16string(70, u'~');
            }
            vStrings.push_back(StringSpec{t.sCode, sText, 0});
        }
    }
    return vStrings;
}

Table MakeWeapons() { return sItemTable("weapons", sWeapons()); }
Table MakeArmor() { return sItemTable("armor", sArmor()); }
Table MakeMisc() { return sItemTable("misc", sMisc()); }

// The salts 11 and 23 lie 12 apart, the number of kind columns, so the suffix table draws with 11
// to 22 and the prefix table with 23 to 34. The property seeds, i * 7 plus the salt, never
// coincide either, since 12 is not a multiple of 7.
Table MakeMagicSuffixes() { return sMagicAffixes("magicsuffix", "MagicSuffix", 40, 11); }
Table MakeMagicPrefixes() { return sMagicAffixes("magicprefix", "MagicPrefix", 60, 23); }
Table MakeRareSuffixes() { return sRareAffixes("raresuffix", "RareSuffix", 30, 5); }
Table MakeRarePrefixes() { return sRareAffixes("rareprefix", "RarePrefix", 30, 9); }

Table MakeUniqueItems() {
    struct Unique {
        int nIndex, nNumMods, nLevel;
        std::string sCode;
        std::vector<Property> vProps;
    };
    const std::vector<std::string> vBases = sEquipmentCodes();
    std::vector<Unique> vRows;
    for (int i = 0; i < 40; ++i) {
        Unique u;
        u.nIndex = i;
        // Steps of 7 through 123 bases share no factor with the list length, so the 40 uniques get
        // 40 different bases. Unique 18 wraps round: 126 % 123 is 3, which is "lsd".
        u.sCode = vBases[(i * 7) % vBases.size()];
        u.nLevel = 5 + i;
        // Runs from 1 to 10 and starts over, so row 9 is the first to use all ten slots. All ten
        // are filled in any case, the unused ones with an empty property, as the columns below
        // read each of them.
        u.nNumMods = 1 + i % 10;
        for (int n = 0; n < 10; ++n) {
            u.vProps.push_back(n < u.nNumMods ? sMakeProperty(i * 13 + 500, n, u.nLevel) : Property());
        }
        vRows.push_back(u);
    }
    Table t;
    t.sName = "uniqueitems";
    Rows<Unique> p = Share(vRows);
    t.nRows = static_cast<int>(p->size());
    Field(t, "code", p, [](const Unique& r) { return r.sCode; });
    Field(t, "name", p, [](const Unique& r) { return "Unique" + Padded(r.nIndex, 2); });
    Field(t, "beta", p, [](const Unique&) { return 0; });
    Field(t, "transform", p, [](const Unique& r) { return r.nIndex % 2; });
    Field(t, "invtransform", p, [](const Unique& r) { return r.nIndex % 3 == 0 ? 1 : 0; });
    Field(t, "transformcolor", p, [](const Unique& r) { return r.nIndex % 21; });
    Field(t, "nummods", p, [](const Unique& r) { return r.nNumMods; });
    Field(t, "level", p, [](const Unique& r) { return r.nLevel; });
    sPropertyColumns(t, p, "itemmod", 10, false, "code", "min", "max",
                     [](const Unique& r, int n) { return r.vProps[n - 1]; });
    return t;
}

Table MakeSetItems() {
    struct SetRow {
        int nIndex, nNumItems, nNumProperties, nLevel;
        std::vector<std::string> vItems; /* 6 slots, "" unused */
        std::vector<Property> vProps;    /* 25 slots */
    };
    const std::vector<std::string> vBases = sEquipmentCodes();
    std::vector<SetRow> vRows;
    for (int i = 0; i < 12; ++i) {
        SetRow s;
        s.nIndex = i;
        // Gives 2 to 6 members, within the six item slots. Set 3 has 5 members and so 2 * 5 + 1 +
        // 3 = 14 properties, while the last set has just 3 members beside its 25 properties.
        s.nNumItems = 2 + i % 5;
        /* A pair per stage for each member, then one to four bonuses for the
         * whole set; the last row uses every slot. */
        s.nNumProperties = i == 11 ? 25 : std::min(25, 2 * s.nNumItems + 1 + i % 4);
        s.nLevel = 8 + i * 4;
        for (int n = 0; n < 6; ++n) {
            // Members lie 5 places apart in the base list, so within one set they are different
            // codes. The duplicate pair in the first set has to be written over them afterwards.
            s.vItems.push_back(n < s.nNumItems ? vBases[(i * 11 + n * 5) % vBases.size()] : std::string());
        }
        /* The first set has two members of one code (two rings of a kind). */
        if (i == 0) {
            // The first set has exactly two members, so these two lines replace its whole
            // membership and leave the unused slots empty.
            s.vItems[0] = "rin";
            s.vItems[1] = "rin";
        }
        int nUsed = s.nNumProperties;
        for (int n = 0; n < 25; ++n) {
            s.vProps.push_back(n < nUsed ? sMakeProperty(i * 29 + 900, n, s.nLevel) : Property());
        }
        vRows.push_back(s);
    }
    Table t;
    t.sName = "setitems";
    Rows<SetRow> p = Share(vRows);
    t.nRows = static_cast<int>(p->size());
    Field(t, "name", p, [](const SetRow& r) { return "Set" + Padded(r.nIndex, 2); });
    Field(t, "prefix", p, [](const SetRow& r) { return "SetPrefix" + Padded(r.nIndex, 2); });
    Field(t, "numitems", p, [](const SetRow& r) { return r.nNumItems; });
    Field(t, "numproperties", p, [](const SetRow& r) { return r.nNumProperties; });
    Field(t, "transform", p, [](const SetRow& r) { return r.nIndex % 2; });
    Field(t, "transformcolor", p, [](const SetRow& r) { return (r.nIndex * 5) % 21; });
    Field(t, "level", p, [](const SetRow& r) { return r.nLevel; });
    for (int n = 1; n <= 6; ++n) {
        Field(t, "item" + std::to_string(n), p, [n](const SetRow& r) { return r.vItems[n - 1]; });
        Field(t, "item" + std::to_string(n) + "suffix", p, [n](const SetRow& r) {
            // The suffix exists only where a member does. It joins the set number and the member
            // number, which keeps the names of two members apart even when both share one code, as
            // in the first set.
            return r.vItems[n - 1].empty() ? std::string() : "SetSuffix" + Padded(r.nIndex, 2) + std::to_string(n);
        });
    }
    sPropertyColumns(t, p, "propertymod", 25, false, "code", "min", "max",
                     [](const SetRow& r, int n) { return r.vProps[n - 1]; });
    return t;
}

Table MakeGems() {
    struct GemRow {
        int nIndex, nNumMods;
        std::vector<Property> vProps; /* 9: weapon, helm, shield groups of 3 */
    };
    std::vector<GemRow> vRows;
    // Gem i here is the same gem as in the misc table, since both walk gszGemCodes in order. The
    // transform column repeats the colour formula used there, so change the two together.
    for (int i = 0; i < NUM_GEMOFFSETS; ++i) {
        GemRow g;
        g.nIndex = i;
        g.nNumMods = 1 + (i % 5) / 2; /* 1, 1, 2, 2, 3 by grade */
        for (int nGroup = 0; nGroup < 3; ++nGroup) {
            for (int n = 0; n < 3; ++n) {
                // Each group has its own seed, so one gem gives different properties in a weapon,
                // a helmet and a shield, but all three groups share one count of mods. The level
                // passed in is four times the grade: 0 for the lowest, 16 for the highest.
                g.vProps.push_back(n < g.nNumMods ? sMakeProperty(i * 3 + nGroup + 1300, n, 4 * (i % 5))
                                                  : Property());
            }
        }
        vRows.push_back(g);
    }
    Table t;
    t.sName = "gems";
    Rows<GemRow> p = Share(vRows);
    t.nRows = static_cast<int>(p->size());
    Field(t, "name", p, [](const GemRow& r) { return "Gem" + Padded(r.nIndex, 2); });
    Field(t, "code", p, [](const GemRow& r) { return std::string(gszGemCodes[r.nIndex]); });
    Field(t, "nummods", p, [](const GemRow& r) { return r.nNumMods; });
    Field(t, "transform", p, [](const GemRow& r) { return (r.nIndex / 5) % 9; });
    const char* const aszGroups[] = {"weapon", "helm", "shield"};
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        // The nine slots lie flat, three per group, so the first shield property is slot 2 * 3 + 1
        // - 1 = 6. The group is captured by value because the loop moves on.
        sPropertyColumns(t, p, std::string(aszGroups[nGroup]) + "mod", 3, true, "code", "min", "max",
                         [nGroup](const GemRow& r, int n) { return r.vProps[nGroup * 3 + n - 1]; });
    }
    return t;
}

// Row 0 pairs the scroll "isc" with the book "ibk", row 1 "tsc" with "tbk". The lambdas treat any
// non-zero row as the second, so a third book needs more than a larger row count.
Table MakeBooks() {
    Table t;
    t.sName = "books";
    t.nRows = 2;
    Add(t, "completed", Number(1));
    Add(t, "spellicon", RowNumber(1));
    Add(t, "spelloffset", Number(-1));
    Add(t, "skillscrolloffset", Number(-1));
    Add(t, "skillbookoffset", Number(-1));
    Add(t, "basecost", [](int nRow) { return Cell(nRow ? 300 : 200); });
    Add(t, "costpercharge", [](int nRow) { return Cell(nRow ? 15 : 10); });
    Add(t, "scrollspellcode", [](int nRow) { return Cell(nRow ? "tsc" : "isc"); });
    Add(t, "bookspellcode", [](int nRow) { return Cell(nRow ? "tbk" : "ibk"); });
    Add(t, "name", [](int nRow) { return Cell(nRow ? "BookOfTravel" : "BookOfLore"); });
    return t;
}

Table MakeQualityItems() {
    struct Quality {
        int nIndex, nNumMods;
        std::vector<Property> vProps;
    };
    std::vector<Quality> vRows;
    for (int i = 0; i < 10; ++i) {
        Quality q;
        q.nIndex = i;
        q.nNumMods = 1 + i % 2;
        for (int n = 0; n < 2; ++n) {
            // The level is fixed at 10, so these properties vary by seed alone: the minimum lies
            // between 3 and 5 before a variant turns it negative.
            q.vProps.push_back(n < q.nNumMods ? sMakeProperty(i + 1700, n, 10) : Property());
        }
        vRows.push_back(q);
    }
    Table t;
    t.sName = "qualityitems";
    Rows<Quality> p = Share(vRows);
    t.nRows = static_cast<int>(p->size());
    const char* const aszKinds[] = {"armor", "weapon", "shield", "scepter", "wand",
                                    "staff", "bow",    "boots",  "gloves",  "belt"};
    for (int nKind = 0; nKind < 10; ++nKind) {
        // A draw out of two is itself the 0 or 1 for the cell, so no comparison is needed as in
        // the affix tables.
        Field(t, aszKinds[nKind], p, [nKind](const Quality& r) { return Mix(r.nIndex, nKind, 2); });
    }
    Field(t, "nummods", p, [](const Quality& r) { return r.nNumMods; });
    sPropertyColumns(t, p, "mod", 2, true, "code", "min", "max",
                     [](const Quality& r, int n) { return r.vProps[n - 1]; });
    Field(t, "effect1", p, [](const Quality& r) { return "QualityEffect" + Padded(r.nIndex, 2) + "a"; });
    Field(t, "effect2", p, [](const Quality& r) {
        // Rows with a single mod leave the second effect empty, in step with nNumMods, which
        // alternates between 1 and 2.
        return r.nNumMods > 1 ? "QualityEffect" + Padded(r.nIndex, 2) + "b" : std::string();
    });
    return t;
}

Table MakeLowQualityItems() {
    Table t;
    t.sName = "lowqualityitems";
    t.nRows = 4;
    Add(t, "Name", Text("LowQuality"));
    return t;
}

Table MakeItemRatios() {
    /* Row 0 serves every item class the ratio test does not pick, row 1 the
     * plain armour and weapon kinds. */
    Table t;
    t.sName = "itemratio";
    t.nRows = 2;
    // With two rows, a non-zero row number means row 1, so the first value of each pair belongs to
    // row 1 and the second to row 0.
    Add(t, "Unique", [](int nRow) { return Cell(nRow ? 400 : 160); });
    Add(t, "UniqueDivisor", Number(16));
    Add(t, "Rare", [](int nRow) { return Cell(nRow ? 100 : 100); });
    Add(t, "RareDivisor", Number(2));
    Add(t, "Set", [](int nRow) { return Cell(nRow ? 160 : 120); });
    Add(t, "SetDivisor", Number(2));
    Add(t, "Magic", [](int nRow) { return Cell(nRow ? 34 : 20); });
    Add(t, "MagicDivisor", Number(3));
    Add(t, "HiQuality", [](int nRow) { return Cell(nRow ? 12 : 12); });
    Add(t, "HiQualityDivisor", Number(8));
    Add(t, "Normal", Number(2));
    Add(t, "NormalDivisor", Number(2));
    return t;
}

Table MakeItemStatCosts() {
    Table t;
    t.sName = "itemstatcost";
    t.nRows = kNumStats;
    /* Item skills (stats 107 to 109) hold packed values and have a price
     * step of their own: their rows are worth nothing. */
    auto fnSkill = [](int nRow) { return nRow >= 107 && nRow <= 109; };
    // The skill test comes first and wins over the other rules. Row 105 is a multiple of 7 and
    // gets divide 1024, multiply 128 + 41 = 169 and add 315 % 200 = 115; row 108 gets 0 in all
    // three.
    Add(t, "divide", [fnSkill](int nRow) { return Cell(fnSkill(nRow) ? 0 : nRow % 7 == 0 ? 1024 : 256); });
    Add(t, "multiply", [fnSkill](int nRow) { return Cell(fnSkill(nRow) ? 0 : 128 + nRow % 64); });
    Add(t, "add", [fnSkill](int nRow) { return Cell(fnSkill(nRow) ? 0 : nRow * 3 % 200); });
    // Covers rows 100 to 119 and takes no account of the skill test, so the three skill rows are
    // marked item-specific although their price terms are 0.
    Add(t, "ItemSpecific", [](int nRow) { return Cell(nRow >= 100 && nRow < 120 ? 1 : 0); });
    return t;
}

Table MakeGamble() {
    std::vector<std::string> vCodes = {"rin", "amu"};
    for (size_t i = 0; i < WeaponCodes().size(); i += 3) {
        // This test is needed: "leg" sits in row 69, a multiple of 3, so the step alone would pick
        // it. The list ends up with the ring, the amulet, 23 weapons and 26 armour codes, 51 rows.
        if (WeaponCodes()[i] != "leg") {
            vCodes.push_back(WeaponCodes()[i]);
        }
    }
    for (size_t i = 0; i < ArmorCodes().size(); i += 2) {
        vCodes.push_back(ArmorCodes()[i]);
    }
    Table t;
    t.sName = "gamble";
    Rows<std::string> p = Share(vCodes);
    t.nRows = static_cast<int>(p->size());
    Field(t, gszGambleCodeColumn, p, [](const std::string& s) { return s; });
    return t;
}

}  // namespace datagen
