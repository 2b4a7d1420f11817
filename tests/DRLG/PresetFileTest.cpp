/* The preset map file parser: every band of the format from files the
 * generator's writer makes, unit translation, paths, and malformed files
 * refused with a fatal data-file error. */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "DATATBLS/ItemBaseTbls.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/PresetIdTables.h"
#include "DataGen.h"
#include "support/ActDriver.h"
#include "support/TestHost.h"

namespace {

using datagen::PresetMapSpec;
using datagen::PresetUnitSpec;

// The same file in two spellings: the parser is given the game's path, which its errors then name,
// and the fixture writes the host's path below.
constexpr const char* kGamePath = "DATA\\GLOBAL\\TILES\\Test\\t.quorlmap";
constexpr const char* kHostPath = "DATA/GLOBAL/TILES/Test/t.quorlmap";

// The unit types as the files store them. The parser translates the ids of the first three, while
// kOther stands for a type it passes through unchanged.
constexpr int kMonster = 1, kObject = 2, kItem = 4, kOther = 5;

/* Distinct values per layer, so that a layer read from the wrong place
 * shows. Bits 18 and 19 are left free for the layer-number marks. */
uint32_t sWallValue(int nLayer, size_t c) { return (static_cast<uint32_t>(nLayer + 1) << 24) | static_cast<uint32_t>(c); }
// The top byte is 5 or 6 for floors, clear of the 1 to 4 of the walls, and the low bits hold the
// cell: layer 1, cell 7 is 0x06000007.
uint32_t sFloorValue(int nLayer, size_t c) { return (static_cast<uint32_t>(nLayer + 5) << 24) | static_cast<uint32_t>(c); }
// Shadows use 9 and tags 10 in the top byte, so the two layers cannot be taken for each other or
// for a wall or floor.
uint32_t sShadowValue(size_t c) { return (9u << 24) | static_cast<uint32_t>(c); }
uint32_t sTagValue(size_t c) { return (10u << 24) | static_cast<uint32_t>(c); }
/* New orientation values, skipping 4, which old files cannot store. */
uint32_t sOrientation(int nLayer, size_t c) {
    // The remainder runs from 0 to 18, and values from 4 up move on by one, which gives 0 to 3 and
    // 5 to 19. Layer 1, cell 2 gives (2 + 3) % 19 = 5 and so 6. The factor 3 shifts the sequence,
    // so that wall layers differ in the same cell.
    uint32_t n = static_cast<uint32_t>((c + static_cast<size_t>(nLayer) * 3) % 19);
    return n >= 4 ? n + 1 : n;
}

// Owns one parsed preset: the parser fills the struct through Get, and the destructor hands its
// blocks back. Copying is barred because two owners would free the same blocks.
class ParsedFile {
public:
    // The struct has no initialiser of its own, so without this the parser and the freeing code
    // would start from leftover stack contents instead of null pointers and zero counts.
    ParsedFile() { std::memset(&m_tFile, 0, sizeof(m_tFile)); }
    ~ParsedFile() { DrlgPresetFreeFileData(&m_tFile); }
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;
    DRLG_PRESET_FILE_STRUCT* operator->() { return &m_tFile; }
    DRLG_PRESET_FILE_STRUCT* Get() { return &m_tFile; }
    // Keeps the order of the list, in which the unit read last comes first. The pointers are
    // borrowed and end with this object.
    std::vector<const DRLG_PRESET_UNIT_STRUCT*> Units() const {
        std::vector<const DRLG_PRESET_UNIT_STRUCT*> v;
        for (const DRLG_PRESET_UNIT_STRUCT* p = m_tFile.ptUnitFirst; p; p = p->ptNext) {
            v.push_back(p);
        }
        return v;
    }

private:
    DRLG_PRESET_FILE_STRUCT m_tFile;
};

/* A small item table in which the preset item code "hdm " is a known
 * item, with this class id. */
constexpr int kHdmClass = 3;

class ScopedItemTable {
public:
    ScopedItemTable() {
        const std::string sWeapons = "code\r\nhax\r\n2ax\r\n";
        // Class ids count on through the three tables in the order weapons, armor, misc: hax is 0,
        // 2ax 1, cap 2 and hdm 3, which is kHdmClass. Adding a row before hdm means changing that
        // constant.
        const std::string sArmor = "code\r\ncap\r\nhdm\r\n";
        const std::string sMisc = "code\r\ngld\r\n";
        DataTablesLoadItemStats(quorltest::MakeTableBuffer(sWeapons), static_cast<uint32_t>(sWeapons.size()),
                                quorltest::MakeTableBuffer(sArmor), static_cast<uint32_t>(sArmor.size()),
                                quorltest::MakeTableBuffer(sMisc), static_cast<uint32_t>(sMisc.size()));
    }
    ~ScopedItemTable() { DataTablesFreeItemStats(); }
    ScopedItemTable(const ScopedItemTable&) = delete;
    ScopedItemTable& operator=(const ScopedItemTable&) = delete;

private:
    /* Made before the table above is loaded: the program's own item table
     * gives way to it and comes back after it. */
    quorltest::ScopedOwnTable m_tOwn{quorltest::OwnTable::ItemStats};
};

class PresetFileTest : public ::testing::Test {
protected:
    // Each call writes over the same host file, so a test can parse several versions in turn, and
    // a parsed file must not depend on the one on disk afterwards.
    void Parse(ParsedFile& tFile, const std::string& sBytes) {
        m_tFolder.Write(kHostPath, sBytes);
        DrlgPresetParseFile(tFile.Get(), nullptr, kGamePath);
    }
    void Parse(ParsedFile& tFile, const PresetMapSpec& tSpec) { Parse(tFile, datagen::MakePresetFile(tSpec)); }

    // Item units need this table, because the parser turns an item slot into a code and looks the
    // code up for the class id.
    ScopedItemTable m_tItems;
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
};

/* A 3 x 2 preset of the given version with every kind of content the
 * version can hold: four units (monster index 3, object index 4 or class
 * 37, item slot 0 or id 7, a unit of another type), one path on the object,
 * one cluster in substitution files. */
PresetMapSpec sBandSpec(int nVersion, int nSubstType, int nWalls, int nFloors) {
    PresetMapSpec t;
    t.nVersion = nVersion;
    t.nSizeX = 3;
    t.nSizeY = 2;
    t.nAct = 1;
    t.nSubstType = nSubstType;
    t.vTileFiles = {"a.kwt"}; /* six bytes: the layers start unaligned */
    // Layers have one more row and column than the preset's size: (3 + 1) * (2 + 1) = 12.
    const size_t nCells = 12;
    // Versions above 18 are laid out like 18, so the choices below go by the capped number while
    // the file stores the real one.
    const int nV = nVersion > 18 ? 18 : nVersion;
    for (int i = 0; i < nWalls; ++i) {
        std::vector<uint32_t> vWall, vOrient;
        for (size_t c = 0; c < nCells; ++c) {
            vWall.push_back(sWallValue(i, c));
            const uint32_t dwNew = sOrientation(i, c);
            // Files before version 7 store the old numbering. Writing the old counterpart of dwNew
            // means the parser has to translate it back, so one expected value serves all
            // versions.
            vOrient.push_back(nV < 7 ? static_cast<uint32_t>(datagen::OldPresetOrientation(static_cast<int32_t>(dwNew))) : dwNew);
        }
        t.vWalls.push_back(vWall);
        t.vOrientations.push_back(vOrient);
    }
    for (int i = 0; i < nFloors; ++i) {
        std::vector<uint32_t> vFloor;
        for (size_t c = 0; c < nCells; ++c) {
            vFloor.push_back(sFloorValue(i, c));
        }
        t.vFloors.push_back(vFloor);
    }
    for (size_t c = 0; c < nCells; ++c) {
        t.vShadows.push_back(sShadowValue(c));
        t.vTags.push_back(sTagValue(c));
    }
    const bool bNewIds = nV >= 6;
    // In each unit y is x + 10, which the band test uses to check nY. The x values differ, so x
    // also identifies the unit.
    t.vUnits = {{kMonster, 3, 10, 20, 0x1},
                {kObject, bNewIds ? 4 : 37, 11, 21, 0x10},
                {kItem, nV >= 5 ? 0 : 7, 12, 22, 0},
                {kOther, 9, 13, 23, 0}};
    t.vClusters = {{0, 0, 1, 1, 1}};
    // Stands on the object's spot, (11, 21). The host values 7 and 8 differ from the 1 expected
    // from versions that do not store them.
    t.vPaths = {{11, 21, {{1, 2, 7}, {3, 4, 8}}}};
    return t;
}

// One version of the format and what must come out of it. The layer counts serve both the writer
// and the check. The tag, cluster and variant fields are expectations only, since the spec
// supplies tags, a cluster and a variant whatever the version.
struct BandCase {
    const char* szName;
    int nVersion;
    int nSubstType; /* written from version 10 on */
    int nWalls;     /* layers written */
    int nFloors;
    bool bTag;      /* a tag layer is read */
    int nClusters;  /* read */
    int nVariants;  /* of the cluster read */
};

// Tags are expected from versions 1 to 3, and from version 10 on only with substitution type 1 or
// 2. Clusters begin with version 12 and their variants with 13, so version 12 reads the cluster
// with a variant count of 0.
const BandCase kBandCases[] = {
    {"v1_OldLayersNoUnits", 1, 0, 1, 1, true, 0, 0},
    {"v2_Units", 2, 0, 1, 1, true, 0, 0},
    {"v3_Names", 3, 0, 1, 1, true, 0, 0},
    {"v4_LayerCounts", 4, 0, 2, 1, false, 0, 0},
    {"v5_ActIds", 5, 0, 1, 1, false, 0, 0},
    {"v6_Flags", 6, 0, 1, 1, false, 0, 0},
    {"v7_NewOrientations", 7, 0, 3, 1, false, 0, 0},
    {"v8_Act", 8, 0, 1, 1, false, 0, 0},
    {"v9_Reserved", 9, 0, 1, 1, false, 0, 0},
    {"v10_Substitution", 10, 1, 1, 1, true, 0, 0},
    {"v11_SameAs10", 11, 2, 1, 1, true, 0, 0},
    {"v12_Clusters", 12, 1, 1, 1, true, 1, 0},
    {"v13_Variants", 13, 2, 1, 1, true, 1, 1},
    {"v14_Paths", 14, 0, 4, 1, false, 0, 0},
    {"v15_HostValues", 15, 1, 2, 1, true, 1, 1},
    {"v16_FloorCount", 16, 0, 1, 2, false, 0, 0},
    {"v17_SameAs16", 17, 2, 2, 2, true, 1, 1},
    {"v18_ClusterReserved", 18, 1, 1, 1, true, 1, 1},
    {"v25_ReadsAs18", 25, 2, 1, 2, true, 1, 1},
};

class PresetFileBandTest : public PresetFileTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(PresetFileBandTest, ReadsWhatTheVersionHolds) {
    const BandCase& c = GetParam();
    // The same cap as in sBandSpec, so that version 25 is held to the expectations of 18.
    const int v = c.nVersion > 18 ? 18 : c.nVersion;
    ParsedFile tFile;
    Parse(tFile, sBandSpec(c.nVersion, c.nSubstType, c.nWalls, c.nFloors));

    EXPECT_EQ(tFile->nSizeX, 3);
    EXPECT_EQ(tFile->nSizeY, 2);
    EXPECT_EQ(tFile->nSubstType, v >= 10 ? c.nSubstType : 0);
    ASSERT_EQ(tFile->nWalls, c.nWalls);
    ASSERT_EQ(tFile->nFloors, c.nFloors);
    // Runs over all the slots, not just the filled ones, because users of the struct may tell an
    // unused layer by its null pointer.
    for (int i = 0; i < DRLG_PRESET_MAX_WALLS; ++i) {
        SCOPED_TRACE(i);
        if (i >= c.nWalls) {
            EXPECT_EQ(tFile->pdwWalls[i], nullptr);
            EXPECT_EQ(tFile->pdwOrientations[i], nullptr);
            continue;
        }
        // The six-byte name can leave the layers off a four-byte boundary in the file, so the
        // parser must not hand out pointers straight into such bytes.
        ASSERT_EQ(reinterpret_cast<uintptr_t>(tFile->pdwWalls[i]) % alignof(uint32_t), 0u);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(tFile->pdwOrientations[i]) % alignof(uint32_t), 0u);
        for (size_t n = 0; n < 12; ++n) {
            /* from the second wall layer on, the layer number is in the variant bits */
            EXPECT_EQ(tFile->pdwWalls[i][n], sWallValue(i, n) | (static_cast<uint32_t>(i) << 18)) << n;
            EXPECT_EQ(tFile->pdwOrientations[i][n], sOrientation(i, n)) << n;
        }
    }
    for (int i = 0; i < DRLG_PRESET_MAX_FLOORS; ++i) {
        if (i >= c.nFloors) {
            EXPECT_EQ(tFile->pdwFloors[i], nullptr);
            continue;
        }
        for (size_t n = 0; n < 12; ++n) {
            // Floors are marked like walls: layer 0 stays as stored, and layer 1 gains 1 << 18.
            // The test values leave those bits clear, so the mark cannot hide behind them.
            EXPECT_EQ(tFile->pdwFloors[i][n], sFloorValue(i, n) | (static_cast<uint32_t>(i) << 18)) << n;
        }
    }
    ASSERT_NE(tFile->pdwShadows, nullptr);
    EXPECT_EQ(tFile->pdwShadows[11], sShadowValue(11));
    if (c.bTag) {
        ASSERT_NE(tFile->pdwTags, nullptr);
        EXPECT_EQ(tFile->pdwTags[0], sTagValue(0));
        EXPECT_EQ(tFile->pdwTags[11], sTagValue(11));
    } else {
        EXPECT_EQ(tFile->pdwTags, nullptr);
    }

    ASSERT_EQ(tFile->nClusters, c.nClusters);
    if (c.nClusters) {
        const DRLG_PRESET_CLUSTER_STRUCT& t = tFile->ptClusters[0];
        EXPECT_EQ(t.nX, 0);
        EXPECT_EQ(t.nWidth, 1);
        EXPECT_EQ(t.nHeight, 1);
        EXPECT_EQ(t.nVariants, c.nVariants);
    } else {
        EXPECT_EQ(tFile->ptClusters, nullptr);
    }

    /* Units, the one read last first. */
    struct Expected {
        int32_t nType, nId, nMode, nX;
        uint32_t dwFlags;
    };
    std::vector<Expected> vExpected;
    // Version 1 has no units, so the expected list stays empty there and the size check below
    // requires an empty result.
    if (v >= 2) {
        // The act is stored from version 8 on. Earlier files use act 0 even though the spec asks
        // for act 1, so the class ids come from another row of the tables.
        const int nAct = v >= 8 ? 1 : 0;
        vExpected.push_back({kOther, 9, 0, 13, 0});
        // From version 5 on the stored 0 is a slot that leads to the code hdm and so to class 3;
        // before that the stored 7 is kept as the id. Items get mode 3, monsters mode 1 and the
        // other types mode 0.
        vExpected.push_back({kItem, v >= 5 ? kHdmClass : 7, 3, 12, 0});
        vExpected.push_back({kObject, v >= 6 ? gtPresetIdTables.anObjects[nAct][4] : 37, 0, 11, v >= 6 ? 0x10u : 0u});
        // The spec lists the monster for all versions, but in versions 2 to 4 it must be missing
        // from the result.
        if (v >= 5) {
            vExpected.push_back({kMonster, gtPresetIdTables.anMonsters[nAct][3], 1, 10, v >= 6 ? 0x1u : 0u});
        }
    }
    const std::vector<const DRLG_PRESET_UNIT_STRUCT*> vUnits = tFile.Units();
    // Has to be fatal, since the loop below indexes vExpected by the number of units found.
    ASSERT_EQ(vUnits.size(), vExpected.size());
    for (size_t i = 0; i < vUnits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vUnits[i]->nUnitType, vExpected[i].nType);
        EXPECT_EQ(vUnits[i]->nClassId, vExpected[i].nId);
        EXPECT_EQ(vUnits[i]->nMode, vExpected[i].nMode);
        EXPECT_EQ(vUnits[i]->nX, vExpected[i].nX);
        EXPECT_EQ(vUnits[i]->nY, vExpected[i].nX + 10);
        EXPECT_EQ(vUnits[i]->dwFlags, vExpected[i].dwFlags);
        // Only the object stands at x 11, so it alone gets the path, and only from version 14 on.
        // Before version 15 the points carry no host value and must read as 1, not the 7 and 8 of
        // the spec.
        if (v >= 14 && vUnits[i]->nX == 11) {
            ASSERT_NE(vUnits[i]->ptPath, nullptr);
            ASSERT_EQ(vUnits[i]->ptPath->nPoints, 2);
            const DRLG_PRESET_PATH_POINT_STRUCT* p = vUnits[i]->ptPath->ptPoints;
            EXPECT_EQ(p[0].nX, 1);
            EXPECT_EQ(p[0].nY, 2);
            EXPECT_EQ(p[0].nHostValue, v >= 15 ? 7 : 1);
            EXPECT_EQ(p[1].nX, 3);
            EXPECT_EQ(p[1].nHostValue, v >= 15 ? 8 : 1);
        } else {
            EXPECT_EQ(vUnits[i]->ptPath, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, PresetFileBandTest, ::testing::ValuesIn(kBandCases),
                         [](const ::testing::TestParamInfo<BandCase>& tInfo) { return tInfo.param.szName; });

TEST_F(PresetFileTest, OldOrientationsTranslateAndNewOnesStay) {
    PresetMapSpec t;
    // Width 1 and height 0 still make (1 + 1) * (0 + 1) = 2 cells, which is why each layer lists
    // two values.
    t.nSizeX = 1;
    t.nSizeY = 0;
    t.vWalls = {{0, 0}};
    t.vOrientations = {{3, 13}};
    t.vFloors = {{0, 0}};
    // Only the version differs between the two parses. The same stored 3 and 13 become 1 and 8
    // through the old table in version 6 and stay as they are in version 7.
    t.nVersion = 6;
    ParsedFile tOld;
    Parse(tOld, t);
    EXPECT_EQ(tOld->pdwOrientations[0][0], 1u);
    EXPECT_EQ(tOld->pdwOrientations[0][1], 8u);
    t.nVersion = 7;
    ParsedFile tNew;
    Parse(tNew, t);
    EXPECT_EQ(tNew->pdwOrientations[0][0], 3u);
    EXPECT_EQ(tNew->pdwOrientations[0][1], 13u);
}

/* The worked sizes of the format, as a check of the writer itself. */
TEST(PresetFileWriter, WritesTheFormatsSizes) {
    PresetMapSpec t;
    t.nVersion = 1;
    EXPECT_EQ(datagen::MakePresetFile(t).size(), 32u);
    t.nVersion = 18;
    t.nSizeX = t.nSizeY = 8;
    t.vWalls = {{}};
    t.vFloors = {{}};
    // An 8 x 8 preset has 81 cells, or 324 bytes a layer. Wall, orientation, floor and shadow
    // layers take 1296 bytes, leaving 40 for the other fields.
    EXPECT_EQ(datagen::MakePresetFile(t).size(), 1336u);
    t.nVersion = 12;
    t.nSubstType = 1;
    t.nSizeX = t.nSizeY = 4;
    t.vClusters = {{0, 0, 1, 1, 0}};
    // With 25 cells a layer takes 100 bytes. The substitution type adds a tag layer, so five
    // layers take 500 bytes and the remaining 60 hold the other fields and the cluster.
    EXPECT_EQ(datagen::MakePresetFile(t).size(), 560u);
}

// One stored unit and its fate. The last three fields are compared only when bKept is true, so
// dropped units leave them at 0.
struct UnitCase {
    const char* szName;
    int nAct;
    PresetUnitSpec tStored;
    bool bKept;
    int32_t nType, nId, nMode;
};

// Acts count from 0 here. In act 2 the monster indices 15 and 21 mean classes 297 and 366 and come
// back as objects. Object index 6 of act 3 means class 410, which is dropped. Act 1 has 135
// objects, so 134 is the last index and 135 the first one past them.
const UnitCase kUnitCases[] = {
    {"ThirdActMonsterBecomesObject382", 2, {kMonster, 15, 0, 0, 0}, true, kObject, 382, 0},
    {"ThirdActMonsterBecomesObject404", 2, {kMonster, 21, 0, 0, 0}, true, kObject, 404, 0},
    {"SameClassElsewhereStaysAMonster", 0, {kMonster, 15, 0, 0, 0}, true, kMonster, gtPresetIdTables.anMonsters[0][15], 1},
    {"MonsterOfDroppedClass", 0, {kMonster, 17, 0, 0, 0}, false, 0, 0, 0},
    {"MonsterIndexPastTheTable", 0, {kMonster, 60, 0, 0, 0}, false, 0, 0, 0},
    {"NegativeMonsterIndex", 0, {kMonster, -1, 0, 0, 0}, false, 0, 0, 0},
    {"ObjectOfDroppedClass", 3, {kObject, 6, 0, 0, 0}, false, 0, 0, 0},
    {"ObjectIndexPastTheTable", 1, {kObject, 135, 0, 0, 0}, false, 0, 0, 0},
    {"ObjectStoredAs410", 1, {kObject, 410, 0, 0, 0}, false, 0, 0, 0},
    {"LastObjectIndex", 1, {kObject, 134, 0, 0, 0}, true, kObject, gtPresetIdTables.anObjects[1][134], 0},
    {"ItemOfEmptySlot", 0, {kItem, 1, 0, 0, 0}, false, 0, 0, 0},
    {"ItemSlotPastTheTable", 0, {kItem, 157, 0, 0, 0}, false, 0, 0, 0},
    {"OtherTypePassesUnchanged", 3, {7, 1234, 0, 0, 0}, true, 7, 1234, 0},
};

class PresetUnitTest : public PresetFileTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(PresetUnitTest, TranslatesOrDrops) {
    const UnitCase& c = GetParam();
    PresetMapSpec t;
    t.nAct = c.nAct;
    t.vWalls = {{}};
    t.vFloors = {{}};
    t.vUnits = {c.tStored};
    ParsedFile tFile;
    Parse(tFile, t);
    const auto vUnits = tFile.Units();
    // The file holds a single unit, so a dropped one leaves the list empty; the size must match
    // before vUnits[0] is read.
    ASSERT_EQ(vUnits.size(), c.bKept ? 1u : 0u);
    if (c.bKept) {
        EXPECT_EQ(vUnits[0]->nUnitType, c.nType);
        EXPECT_EQ(vUnits[0]->nClassId, c.nId);
        EXPECT_EQ(vUnits[0]->nMode, c.nMode);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, PresetUnitTest, ::testing::ValuesIn(kUnitCases),
                         [](const ::testing::TestParamInfo<UnitCase>& tInfo) { return tInfo.param.szName; });

/* An item whose code the item table does not know stays, with its id as
 * read and the item mode. */
TEST_F(PresetFileTest, ItemWhoseCodeTheTableLacksKeepsItsId) {
    PresetMapSpec t;
    t.vWalls = {{}};
    t.vFloors = {{}};
    t.vUnits = {{kItem, 0, 5, 6, 0x40}};
    // The fixture's ScopedItemTable frees the table once more when the test ends, so
    // DataTablesFreeItemStats has to accept a second call.
    DataTablesFreeItemStats(); /* the code lookups now find nothing */
    ParsedFile tFile;
    Parse(tFile, t);
    const auto vUnits = tFile.Units();
    ASSERT_EQ(vUnits.size(), 1u);
    EXPECT_EQ(vUnits[0]->nUnitType, kItem);
    // The slot number stays as the id: with the table loaded, slot 0 would have become class 3.
    EXPECT_EQ(vUnits[0]->nClassId, 0);
    EXPECT_EQ(vUnits[0]->nMode, 3);
    EXPECT_EQ(vUnits[0]->nX, 5);
    EXPECT_EQ(vUnits[0]->nY, 6);
    EXPECT_EQ(vUnits[0]->dwFlags, 0x40u);
}

TEST_F(PresetFileTest, PathsGoToTheLastUnitOnTheirSpot) {
    PresetMapSpec t;
    t.vWalls = {{}};
    t.vFloors = {{}};
    // The first two units share a spot. The list comes back in reverse, so vUnits[0] is class 3,
    // vUnits[1] is class 2 and vUnits[2] is class 1, and a path for (50, 60) belongs to class 2.
    t.vUnits = {{kOther, 1, 50, 60, 0}, {kOther, 2, 50, 60, 0}, {kOther, 3, 70, 80, 0}};
    t.vPaths = {
        {50, 60, {{1, 1, 1}}},
        {99, 99, {{5, 5, 5}, {6, 6, 6}}}, /* no unit there: consumed */
        {70, 80, {}},                     /* no points: skipped */
        {50, 60, {{2, 2, 2}, {3, 3, 3}}}, /* replaces the first */
    };
    ParsedFile tFile;
    Parse(tFile, t);
    const auto vUnits = tFile.Units();
    ASSERT_EQ(vUnits.size(), 3u);
    EXPECT_EQ(vUnits[0]->nClassId, 3);
    EXPECT_EQ(vUnits[0]->ptPath, nullptr);
    EXPECT_EQ(vUnits[1]->nClassId, 2);
    ASSERT_NE(vUnits[1]->ptPath, nullptr);
    // Two points show that the fourth path took the place of the first. They also show that the
    // paths in between were consumed to their exact length, or this one would have been read from
    // the wrong offset.
    ASSERT_EQ(vUnits[1]->ptPath->nPoints, 2);
    EXPECT_EQ(vUnits[1]->ptPath->ptPoints[1].nX, 3);
    EXPECT_EQ(vUnits[1]->ptPath->ptPoints[1].nHostValue, 3);
    EXPECT_EQ(vUnits[2]->ptPath, nullptr);
}

TEST_F(PresetFileTest, FreeingGivesBackEveryBlock) {
    const uint32_t dwFileBlocks = TovikGetLiveFileBlocks();
    const uint32_t dwBlocks = TovikPoolGetLiveBlocks(nullptr);
    {
        ParsedFile tFile;
        // Uses a substitution preset of version 18 with two wall and two floor layers, units, a
        // cluster and a path, so that the freeing code meets each kind of content.
        Parse(tFile, sBandSpec(18, 2, 2, 2));
        // Shows that the parser did take blocks from the pool; otherwise the equal counts below
        // would prove nothing.
        EXPECT_GT(TovikPoolGetLiveBlocks(nullptr), dwBlocks);
    }
    EXPECT_EQ(TovikGetLiveFileBlocks(), dwFileBlocks);
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocks);
}

/* ---- Malformed files ------------------------------------------------------------ */

using PresetFileDeathTest = PresetFileTest;

/* A version 18 substitution file with one of everything and no names, so
 * every field ends on a multiple of four bytes. */
PresetMapSpec sSmallSpec() {
    // The base of the malformed cases, so it must itself parse without error. Its layers have just
    // two cells, which the cluster with one variant fits and the altered clusters do not.
    PresetMapSpec t;
    t.nSizeX = 1;
    t.nSizeY = 0;
    t.nSubstType = 2;
    t.vWalls = {{1, 1}};
    t.vOrientations = {{1, 2}};
    t.vFloors = {{2, 2}};
    t.vUnits = {{kOther, 1, 5, 5, 0}};
    t.vClusters = {{0, 0, 0, 0, 1}};
    t.vPaths = {{5, 5, {{1, 1, 1}}}};
    return t;
}

TEST_F(PresetFileDeathTest, EveryTruncationIsRefused) {
    const std::string sFull = datagen::MakePresetFile(sSmallSpec());
    {
        // Parsed whole first, so that each refusal in the loop can only be due to the cut.
        ParsedFile tFile;
        Parse(tFile, sFull); /* the whole file is sound */
        EXPECT_EQ(tFile->nClusters, 1);
    }
    // Every field ends on a multiple of four, so steps of four cut at each field boundary without
    // splitting a field. The loop stops short of the full size, and a file of no bytes has a test
    // of its own.
    for (size_t nCut = 4; nCut < sFull.size(); nCut += 4) {
        SCOPED_TRACE(nCut);
        EXPECT_QUORL_FATAL_FILE_ERROR(
            {
                ParsedFile tFile;
                Parse(tFile, sFull.substr(0, nCut));
            },
            kGamePath, "DRLG\\PresetFile");
    }
}

struct MalformedCase {
    const char* szName;
    PresetMapSpec tSpec;
};

// Builds each case from a fresh sSmallSpec with a change aimed at one check. Members such as
// nUnitCount set the count the file states apart from the entries it really holds.
std::vector<MalformedCase> sMalformedCases() {
    std::vector<MalformedCase> v;
    // Takes a function instead of a finished spec, so the changes never add up from case to case.
    // The name must also appear in the table of checks in the test below.
    auto fnAdd = [&v](const char* szName, auto fnChange) {
        PresetMapSpec t = sSmallSpec();
        fnChange(t);
        v.push_back({szName, t});
    };
    fnAdd("NegativeWidth", [](PresetMapSpec& t) { t.nSizeX = -1; });
    fnAdd("ActPastTheTables", [](PresetMapSpec& t) { t.nAct = 4; });
    fnAdd("NegativeAct", [](PresetMapSpec& t) { t.nAct = -1; });
    fnAdd("UnknownSubstitutionType", [](PresetMapSpec& t) { t.nSubstType = 3; });
    fnAdd("NamesPastTheEnd", [](PresetMapSpec& t) { t.nTileFileCount = 1000; });
    fnAdd("NoWallLayer", [](PresetMapSpec& t) { t.nWallCount = 0; });
    fnAdd("FiveWallLayers", [](PresetMapSpec& t) { t.nWallCount = 5; });
    fnAdd("NoFloorLayer", [](PresetMapSpec& t) { t.nFloorCount = 0; });
    fnAdd("ThreeFloorLayers", [](PresetMapSpec& t) { t.nFloorCount = 3; });
    // Needs a version below 7, because only there does an orientation index the old table.
    fnAdd("OrientationPastTheOldTable", [](PresetMapSpec& t) {
        t.nVersion = 6;
        t.vOrientations = {{25, 0}};
    });
    // The stored value is -1 when read as signed, so a check of the upper bound alone would let it
    // index in front of the table.
    fnAdd("NegativeOldOrientation", [](PresetMapSpec& t) {
        t.nVersion = 5;
        t.vOrientations = {{0, 0xFFFFFFFFu}};
    });
    // The count is 2^28, so with 16 bytes or more to a unit the total no longer fits in 32 bits
    // and a wrapped product could look small enough.
    fnAdd("UnitsPastTheEnd", [](PresetMapSpec& t) { t.nUnitCount = 0x10000000; });
    fnAdd("NegativeUnitCount", [](PresetMapSpec& t) { t.nUnitCount = -1; });
    fnAdd("ClustersPastTheEnd", [](PresetMapSpec& t) { t.nClusterCount = 2; });
    fnAdd("NegativeClusterCount", [](PresetMapSpec& t) { t.nClusterCount = -5; });
    fnAdd("ClusterPastTheLayers", [](PresetMapSpec& t) { t.vClusters = {{1, 0, 1, 1, 0}}; });
    fnAdd("VariantPastTheLayers", [](PresetMapSpec& t) { t.vClusters = {{0, 0, 0, 0, 3}}; });
    fnAdd("NegativeVariantCount", [](PresetMapSpec& t) { t.vClusters = {{0, 0, 0, 0, -1}}; });
    fnAdd("PathsPastTheEnd", [](PresetMapSpec& t) { t.nPathCount = 3; });
    fnAdd("NegativePathCount", [](PresetMapSpec& t) { t.nPathCount = -1; });
    return v;
}

/* Matches a fatal data-file error naming the test file from the parser,
 * and keeps the line it reports. */
class FileErrorLine : public ::testing::MatcherInterface<const std::string&> {
public:
    // Keeps the address only, so the caller's variable must outlive the matcher.
    explicit FileErrorLine(int* pnLine) : m_pnLine(pnLine) {}
    bool MatchAndExplain(const std::string& sStderr, ::testing::MatchResultListener*) const override {
        // The part between the error and its line number is [\s\S] because a dot does not match
        // line breaks in this regex grammar. The lazy repeat takes the first line number that
        // follows.
        const std::regex tPattern(quorltest::FatalFileErrorPattern(kGamePath, "DRLG\\PresetFile") +
                                  "[\\s\\S]*?Line: ([0-9]+)");
        std::smatch tMatch;
        if (!std::regex_search(sStderr, tMatch, tPattern)) {
            // Leaves *m_pnLine untouched, so the caller still sees the value it set beforehand.
            return false;
        }
        *m_pnLine = std::stoi(tMatch[1].str());
        return true;
    }
    void DescribeTo(std::ostream* pOut) const override {
        *pOut << "a fatal data file error naming " << kGamePath << " from DRLG\\PresetFile";
    }

private:
    int* m_pnLine;
};

/* Each refusal names the file and reports the line of its own check: cases
 * refused by one check share a line, and no two checks share one. */
TEST_F(PresetFileDeathTest, InconsistentFilesAreRefusedEachByItsCheck) {
    // Ties each malformed case to the check that must refuse it. Cases with the same text are
    // expected to report the same source line, and different texts different lines.
    const std::map<std::string, std::string> tCheckOf = {
        {"NegativeWidth", "size"},
        {"ActPastTheTables", "act"},
        {"NegativeAct", "act"},
        {"UnknownSubstitutionType", "substitution type"},
        {"NamesPastTheEnd", "names"},
        {"NoWallLayer", "wall count"},
        {"FiveWallLayers", "wall count"},
        {"NoFloorLayer", "floor count"},
        {"ThreeFloorLayers", "floor count"},
        {"OrientationPastTheOldTable", "old orientation"},
        {"NegativeOldOrientation", "old orientation"},
        {"UnitsPastTheEnd", "units"},
        {"NegativeUnitCount", "units"},
        /* The second cluster is read from the path block behind the first
         * and lies outside the layers. */
        {"ClustersPastTheEnd", "cluster fit"},
        {"NegativeClusterCount", "clusters"},
        {"ClusterPastTheLayers", "cluster fit"},
        {"VariantPastTheLayers", "cluster fit"},
        {"NegativeVariantCount", "cluster fit"},
        {"PathsPastTheEnd", "paths"},
        {"NegativePathCount", "paths"},
    };
    // Two maps are needed, one for each direction: the first catches one check reporting from two
    // lines, the second catches two checks reporting from one line.
    std::map<std::string, int> tLineOfCheck;
    std::map<int, std::string> tCheckOfLine;
    for (const MalformedCase& c : sMalformedCases()) {
        SCOPED_TRACE(c.szName);
        int nLine = -1;
        // The statement runs in a child process that must exit with 255. The matcher then reads
        // the child's error output in this process, which is why it can store the line number in
        // nLine. MakeMatcher takes over the new object.
        EXPECT_EXIT(
            {
                ParsedFile tFile;
                Parse(tFile, c.tSpec);
            },
            ::testing::ExitedWithCode(255), ::testing::MakeMatcher(new FileErrorLine(&nLine)));
        // A case added to sMalformedCases without an entry in the table stops the test here,
        // before at() would throw.
        ASSERT_EQ(tCheckOf.count(c.szName), 1u) << "give the case its check";
        const std::string& sCheck = tCheckOf.at(c.szName);
        // No line was captured, which EXPECT_EXIT has already reported as a failure; recording -1
        // would only add misleading ones.
        if (nLine < 0) {
            continue;
        }
        // emplace keeps an existing entry, so the first case of a check records the line and later
        // ones are compared with it. ActPastTheTables sets the line for "act", and NegativeAct
        // must then report the same.
        auto itLine = tLineOfCheck.emplace(sCheck, nLine).first;
        EXPECT_EQ(itLine->second, nLine) << "one check, one line: " << sCheck;
        auto itCheck = tCheckOfLine.emplace(nLine, sCheck).first;
        EXPECT_EQ(itCheck->second, sCheck) << "line " << nLine << " reports two checks";
    }
    // The number of different checks named in the table above, so a new check there means raising
    // it. It falls short if the cases of a check all fail to report a line.
    EXPECT_EQ(tLineOfCheck.size(), 11u);
}

TEST_F(PresetFileDeathTest, LayersLargerThanTheFileAreRefused) {
    std::string sBytes = datagen::MakePresetFile(sSmallSpec());
    // Size 1000 asks for 1001 * 1001 cells, far more than the file holds. With 0x7FFFFFFF, adding
    // one already overflows a signed 32-bit value, and 2^31 * 2^31 cells of 4 bytes make 2^64,
    // which wraps to 0 even in 64 bits.
    for (int32_t nSize : {1000, 0x7FFFFFFF}) {
        // The version fills the first four bytes, so the width is at offset 4 and the height at
        // offset 8.
        std::memcpy(&sBytes[4], &nSize, 4);
        std::memcpy(&sBytes[8], &nSize, 4);
        EXPECT_QUORL_FATAL_FILE_ERROR(
            {
                ParsedFile tFile;
                Parse(tFile, sBytes);
            },
            kGamePath, "DRLG\\PresetFile");
    }
}

TEST_F(PresetFileDeathTest, NameWithoutItsEndIsRefused) {
    PresetMapSpec t;
    t.nVersion = 3;
    t.vTileFiles = {"Floor.kwt"};
    const std::string sBytes = datagen::MakePresetFile(t);
    // 16 + 9 = 25 bytes keep the whole name and lose the zero behind it, so the search for the end
    // of the name has to stop at the end of the file.
    const size_t nNameEnd = 4 * 4 + 9; /* version, W, H, count, the name */
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            ParsedFile tFile;
            Parse(tFile, sBytes.substr(0, nNameEnd));
        },
        kGamePath, "DRLG\\PresetFile");
}

TEST_F(PresetFileDeathTest, MissingOrEmptyFileIsRefused) {
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            ParsedFile tFile;
            DrlgPresetParseFile(tFile.Get(), nullptr, "DATA\\GLOBAL\\TILES\\Test\\missing.quorlmap");
        },
        "DATA\\GLOBAL\\TILES\\Test\\missing.quorlmap", "");
    EXPECT_QUORL_FATAL_FILE_ERROR(
        {
            ParsedFile tFile;
            Parse(tFile, "");
        },
        kGamePath, "");
}

/* ---- The act-relative id getters -------------------------------------------------- */

TEST(PresetActTables, CountsEntriesAndBoundsEveryArgument) {
    // Entries in use for acts 0 to 3. Valid indices run to one less, so act 1 has objects 0 to
    // 134.
    const int anObjects[] = {113, 135, 116, 66};
    const int anMonsters[] = {47, 59, 39, 28};
    for (uint8_t bAct = 0; bAct < 4; ++bAct) {
        EXPECT_EQ(DrlgPresetGetActObjectCount(bAct), anObjects[bAct]);
        EXPECT_EQ(DrlgPresetGetActMonsterCount(bAct), anMonsters[bAct]);
    }
    EXPECT_EQ(DrlgPresetGetActObject(0, 0), 12);
    EXPECT_EQ(DrlgPresetGetActObject(0, 4), 36);
    // This 410 is an object class and the one in the next line a monster class; the two kinds of
    // id are numbered apart.
    EXPECT_EQ(DrlgPresetGetActObject(3, 6), 410);
    EXPECT_EQ(DrlgPresetGetActMonster(0, 18), 410);
    EXPECT_EQ(DrlgPresetGetActMonster(2, 15), 297);
    EXPECT_EQ(DrlgPresetGetActMonster(2, 21), 366);
    EXPECT_EQ(DrlgPresetGetActObject(0, 113), 0); /* zero fill behind the used entries */
    // 4 is the first act past the tables and 255 the largest a uint8_t can hold. Both must give 0
    // from all four getters instead of reading beyond the last row.
    for (uint8_t bAct : {4, 255}) {
        EXPECT_EQ(DrlgPresetGetActObjectCount(bAct), 0);
        EXPECT_EQ(DrlgPresetGetActMonsterCount(bAct), 0);
        EXPECT_EQ(DrlgPresetGetActObject(bAct, 0), 0);
        EXPECT_EQ(DrlgPresetGetActMonster(bAct, 0), 0);
    }
    // For act 1, 135 is the first index past its objects. The negative and the largest value check
    // that both ends are bounded.
    for (int32_t nIndex : {-1, 135, 0x7FFFFFFF}) {
        EXPECT_EQ(DrlgPresetGetActObject(1, nIndex), 0);
    }
    for (int32_t nIndex : {-1, 60}) {
        EXPECT_EQ(DrlgPresetGetActMonster(1, nIndex), 0);
    }
}

}  // namespace
