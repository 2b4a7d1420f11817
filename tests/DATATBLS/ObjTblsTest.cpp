/* The missile, overlay, object, object group and shrine tables: their
 * loads from the generated data set and from small files written here, the
 * work after compiling, and each getter's own rule at and past its end. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DATATBLS/DataTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "TableKit.h"
#include "Excel/Excel.h"
#include "Exports/Exports.h"
#include "GeneratedColumns.h"
#include "support/TestHost.h"

namespace {

// Loads the five tables from text and checks what each getter answers inside, at the edge of and
// outside its rows. A few tests use the generated data set; the others build short tables with
// sTable, where a cell's value is derived from its row, so a wrong row shows as a wrong number.
// The rows are state of the whole process, hence the free at the end of the tests. The getters
// differ in how they refuse: object groups answer null, the others end the process, each with its
// own assertion text.
constexpr const char* kMissileSource = "DATATBLS\\MissileTbls";
constexpr const char* kObjectSource = "DATATBLS\\ObjTbls";
constexpr const char* kOverlaySource = "DATATBLS\\OverlayTbls";

/* A table of nRows rows: the header's cells, then each row's cells from
 * fnCell (row, column name). */
std::string sTable(const std::vector<std::string>& vColumns, int nRows,
                   const std::function<std::string(int, const std::string&)>& fnCell) {
    // Builds the header and the rows in one column order, so a cell always lies under its column
    // name. Cells are written as they come: a tab or line end inside one would shift the table.
    std::string sText;
    // The tab goes before each cell except the first, so a line has no trailing tab and no extra
    // empty cell.
    for (size_t n = 0; n < vColumns.size(); ++n) {
        sText.append(n ? "\t" : "").append(vColumns[n]);
    }
    sText.append("\r\n");
    for (int nRow = 0; nRow < nRows; ++nRow) {
        for (size_t n = 0; n < vColumns.size(); ++n) {
            sText.append(n ? "\t" : "").append(fnCell(nRow, vColumns[n]));
        }
        sText.append("\r\n");
    }
    return sText;
}

/* Text and a number. */
std::string sNumbered(const char* szText, int nNumber) { return std::string(szText).append(std::to_string(nNumber)); }

// Works for the five loaders here because each takes a buffer and a byte count and nothing more.
template <typename LOADER>
void sLoad(LOADER pfnLoader, const std::string& sText) {
    pfnLoader(quorltest::MakeTableBuffer(sText), static_cast<uint32_t>(sText.size()));
}

/* Overlay rows whose Frames is the row number and InitRadius, Radius and
 * the colour follow the row. */
std::string sOverlays(int nRows) {
    // Row 1 has an InitRadius and no Radius, row 2 the reverse, and the other rows have neither,
    // which covers the cases of the light getter.
    return sTable({"Filename", "Frames", "InitRadius", "Radius", "Red", "Green", "Blue", "Dir"}, nRows,
                  [](int nRow, const std::string& sColumn) -> std::string {
                      if (sColumn == "Filename") {
                          return sNumbered("Overlay", nRow);
                      }
                      if (sColumn == "InitRadius") {
                          return nRow == 1 ? "3" : "0";
                      }
                      if (sColumn == "Radius") {
                          return nRow == 2 ? "5" : "0";
                      }
                      if (sColumn == "Red" || sColumn == "Green" || sColumn == "Blue") {
                          // The length of the column name keeps the three colours apart: row 2
                          // gives Red 23, Green 25 and Blue 24, so swapped channels are noticed.
                          // The light test reads rows 0 to 3, where these values fit a byte.
                          return std::to_string(nRow * 10 + static_cast<int>(sColumn.size()));
                      }
                      // Frames and Dir, the columns left over, hold the row number.
                      return std::to_string(nRow);
                  });
}

std::string sMissiles(int nRows) {
    // Vel and Size wrap at 200 to stay within one byte: row 385 holds 185. CelFile has the full
    // row number, so rows 185 and 385 can still be told apart.
    return sTable({"Vel", "Size", "CelFile"}, nRows, [](int nRow, const std::string& sColumn) -> std::string {
        return sColumn == "CelFile" ? sNumbered("Cel", nRow) : std::to_string(nRow % 200);
    });
}

/* ---- The data set, through the manager ------------------------------------------- */

TEST(ObjectTablesDataSet, TheManagerLoadsAllFiveAndFreesThem) {
    // The mount comes before the strings, and as locals they are destroyed in reverse order.
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    // Counted after the mount and strings are set up, so only what the table load allocates enters
    // the comparison at the end.
    const uint32_t dwBlocksBefore = TovikPoolGetLiveBlocks(nullptr);
    // Has to exist before the load, since a wrong overlay row count is reported while loading.
    quorltest::ReportCapture tCapture;
    DataTablesLoadAll(nullptr, 0, 0);
    EXPECT_TRUE(tCapture.Reports().empty()) << "190 overlay rows: no warning";

    /* The generator's rows: CelFile "Missile" and the class, Filename
     * "Overlay" and the number, view name "ShrineName" and the row. */
    EXPECT_STREQ(DataTablesGetMissileStats(NUM_MISSILE_CLASSES - 1)->szCelFile, "Missile385");
    // The short getter must agree with the field of the full record.
    EXPECT_EQ(DataTablesGetMissileVel(385), DataTablesGetMissileStats(385)->bVel);
    EXPECT_STREQ(DataTablesGetOverlayStats(NUM_OVERLAY_CLASSES - 1)->szFilename, "Overlay189");
    EXPECT_EQ(DataTablesGetShrineCount(), datagen::kNumShrines);
    EXPECT_STREQ(DataTablesGetShrine(datagen::kNumShrines - 1)->szViewName, "ShrineName23");
    EXPECT_NE(DataTablesGetObjGroup(datagen::kNumObjGroups - 1), nullptr);
    // The count itself is the first number outside the rows.
    EXPECT_EQ(DataTablesGetObjGroup(datagen::kNumObjGroups), nullptr);
    const OBJECT_STATS_STRUCT* ptDoor = DataTablesGetObjectStats(datagen::kSeventeenFramesClass);
    EXPECT_STREQ(ptDoor->szName, "Object016");
    EXPECT_EQ(std::u16string(ptDoor->wszName), u"Object 016");
    // 17 * 256 = 4352: frame counts are stored in units of 1/256 frame.
    EXPECT_EQ(ptDoor->nFrameCnt[2], 17 * 256) << "the door's FrameCnt2 of 17";
    EXPECT_EQ(ptDoor->bIsDoor, 1);
    // Tests the one bit, so other bits of the subclass may be set or not.
    EXPECT_EQ(DataTablesGetObjectStats(119)->bSubClass & 0x40, 0x40) << "an arrival object";
    const OBJECT_STATS_STRUCT* ptLong = DataTablesGetObjectStats(datagen::kLongObjectNameClass);
    EXPECT_EQ(std::u16string(ptLong->wszName).size(), 63u) << "a longer name keeps 63 characters";
    // The last place of the array must be the terminator even when the name was cut to fit.
    EXPECT_EQ(ptLong->wszName[OBJECT_NAME_CHARS - 1], u'\0');

    // The load was called directly, without a guard object, so the free has to be written out. It
    // comes before the block count is compared.
    DataTablesFreeAll();
    EXPECT_EQ(TovikPoolGetLiveBlocks(nullptr), dwBlocksBefore);
    // The shrine count goes back to 0 with the free, so the count alone tells that no rows are
    // left.
    EXPECT_EQ(DataTablesGetShrineCount(), 0);
    EXPECT_EQ(DataTablesGetObjGroup(0), nullptr) << "nothing points into the freed rows";
}

TEST(ObjectTablesDataSet, EveryFileHasEveryColumnTheLoaderReads) {
    struct Case {
        const char* szTable;
        const EXCEL_FIELD_STRUCT* ptFields;
        int nColumns;
    };
    // The counts are those of the loaders' field lists. A field added to or dropped from a list
    // needs its number changed here and, when added, a column in the generated file.
    const Case atCases[] = {
        {"missiles", DataTablesGetMissileFields(), 59}, {"overlay", DataTablesGetOverlayFields(), 23},
        {"objects", DataTablesGetObjectFields(), 158},   {"objgroup", DataTablesGetObjGroupFields(), 26},
        {"shrines", DataTablesGetShrineFields(), 10},
    };
    for (const Case& t : atCases) {
        SCOPED_TRACE(t.szTable);
        EXPECT_EQ(tabletest::ExpectGeneratedColumns(t.szTable, t.ptFields), t.nColumns);
    }
}

TEST(ObjectTablesDataSet, TheFifteenGettersAreExportedByTheirOrdinals) {
    // Callers outside find the getters by these numbers, so an entry may be renamed but not
    // renumbered.
    const struct {
        uint32_t dwOrdinal;
        void* pfnAddress;
    } atCases[] = {
        {10561, reinterpret_cast<void*>(&DataTablesGetMissileStats)},
        {10562, reinterpret_cast<void*>(&DataTablesGetMissileVel)},
        {10563, reinterpret_cast<void*>(&DataTablesGetOverlayStats)},
        {10591, reinterpret_cast<void*>(&DataTablesGetShrine)},
        {10592, reinterpret_cast<void*>(&DataTablesGetShrineCount)},
        {10593, reinterpret_cast<void*>(&DataTablesGetObjectStats)},
        {10594, reinterpret_cast<void*>(&DataTablesGetObjGroup)},
        {10634, reinterpret_cast<void*>(&DataTablesGetOverlayFrames)},
        {10635, reinterpret_cast<void*>(&DataTablesGetOverlayPreDraw)},
        {10636, reinterpret_cast<void*>(&DataTablesGetOverlayXoffset)},
        {10637, reinterpret_cast<void*>(&DataTablesGetOverlayYoffset)},
        {10638, reinterpret_cast<void*>(&DataTablesGetOverlayTrans)},
        {10639, reinterpret_cast<void*>(&DataTablesGetOverlayLight)},
        {10640, reinterpret_cast<void*>(&DataTablesGetOverlay1ofN)},
        {10641, reinterpret_cast<void*>(&DataTablesGetOverlayDir)},
    };
    for (const auto& t : atCases) {
        EXPECT_EQ(QuorlGetProcByOrdinal(t.dwOrdinal), t.pfnAddress) << t.dwOrdinal;
    }
}

/* ---- Objects ---------------------------------------------------------------------- */

TEST(ObjectTables, FrameCountsBecomeEightEightFixedPointAndNamesAreLocalized) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    const std::vector<std::string> vColumns = {"Name", "FrameCnt0", "FrameCnt2", "FrameCnt7", "SizeX"};
    // Loads three rows from memory. The mount is still needed, because the names are looked up in
    // the string table during the load.
    sLoad(DataTablesLoadObjects,
          sTable(vColumns, 3, [](int nRow, const std::string& sColumn) -> std::string {
              if (sColumn == "Name") {
                  /* a key of the string table, its long one, and no key */
                  return nRow == 0 ? "Object007" : nRow == 1 ? "Object060" : "NoSuchObjectName";
              }
              // FrameCnt2 has 17 in the first row and 0 elsewhere, FrameCnt7 has -1 throughout to
              // test the sign, and the remaining columns have 1.
              if (sColumn == "FrameCnt2") {
                  return nRow == 0 ? "17" : "0";
              }
              return sColumn == "FrameCnt7" ? "-1" : "1";
          }));
    const struct {
        int nRow;
        std::u16string sName;
        int32_t nFrameCnt0, nFrameCnt2, nFrameCnt7;
    } atCases[] = {
        {0, u"Object 007", 256, 4352, -256},
        {1, u"Shrine of the Seven Winds that Blow across the Salt Flats of \u00C6r", 256, 0, -256},
        {2, u"", 256, 0, -256},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.nRow);
        const OBJECT_STATS_STRUCT* ptStats = DataTablesGetObjectStats(t.nRow);
        EXPECT_EQ(std::u16string(ptStats->wszName), t.sName);
        EXPECT_EQ(ptStats->nFrameCnt[0], t.nFrameCnt0);
        EXPECT_EQ(ptStats->nFrameCnt[1], 0) << "a column the file lacks stays 0";
        // FrameCnt1 is not among the columns written above, and a missing column is no error.
        EXPECT_EQ(ptStats->nFrameCnt[2], t.nFrameCnt2);
        EXPECT_EQ(ptStats->nFrameCnt[7], t.nFrameCnt7);
        EXPECT_EQ(ptStats->nSizeX, 1) << "other columns are not scaled";
    }
    DataTablesFreeObjects();
}

/* The object, shrine and object group getters at, before and past the end
 * of the table, and after the free. */
TEST(ObjectTablesDeathTest, EachRowGetterHasItsOwnRule) {
    quorltest::ScopedMount tMount(quorltest::GeneratedDataRoot());
    quorltest::ScopedStrings tStrings;
    // One column whose value is the row number plus one, so row 0 holds 1 and cannot be mistaken
    // for zeroed memory.
    auto fnOneColumn = [](const char* szColumn, int nRows) {
        return sTable({szColumn}, nRows, [](int nRow, const std::string&) { return std::to_string(nRow + 1); });
    };
    sLoad(DataTablesLoadObjects, fnOneColumn("SizeX", 5));
    sLoad(DataTablesLoadShrines, fnOneColumn("Code", 3));
    sLoad(DataTablesLoadObjGroups, fnOneColumn("ID0", 4));
    // The last valid row of each table: five objects end at index 4 with the value 5, and so on
    // for the others.
    EXPECT_EQ(DataTablesGetObjectStats(4)->nSizeX, 5);
    EXPECT_EQ(DataTablesGetShrine(2)->bCode, 3);
    EXPECT_EQ(DataTablesGetShrineCount(), 3);
    EXPECT_EQ(DataTablesGetObjGroup(3)->nID[0], 4);
    {
        quorltest::ReportCapture tCapture;
        // 4 is the row count and so the first number outside; -1 and the largest int must give
        // null in the same way.
        for (int nIndex : {4, 5, -1, 0x7FFFFFFF}) {
            EXPECT_EQ(DataTablesGetObjGroup(nIndex), nIndex == 3 ? DataTablesGetObjGroup(3) : nullptr) << nIndex;
        }
        EXPECT_TRUE(tCapture.Reports().empty()) << "an object group past the end is no report";
    }
    // Both numbers end in the same assertion. Its text names just the upper limit, but -1 is
    // refused too.
    for (int nIndex : {5, -1}) {
        SCOPED_TRACE(nIndex);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetObjectStats(nIndex), "nIndex < sgtObjectDataTable.nObjectCount",
                                  kObjectSource);
    }
    for (int nIndex : {3, -1}) {
        SCOPED_TRACE(nIndex);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetShrine(nIndex), "nIndex < sgtShrineDataTable.nShrineCount",
                                  kObjectSource);
    }
    DataTablesFreeObjects();
    DataTablesFreeShrines();
    DataTablesFreeObjGroups();
    // The second free is deliberate: freeing an object group table that is already gone must do
    // nothing.
    DataTablesFreeObjGroups();
    EXPECT_EQ(DataTablesGetShrineCount(), 0);
    EXPECT_EQ(DataTablesGetObjGroup(0), nullptr);
    // After the free even index 0 is refused, with the same text as a number past the end; there
    // is no separate message for a missing table.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetObjectStats(0), "nIndex < sgtObjectDataTable.nObjectCount",
                              kObjectSource);
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetShrine(0), "nIndex < sgtShrineDataTable.nShrineCount", kObjectSource);
}

/* Three shrine columns hold blanks, which are part of their names: a header
 * without them names no column. */
TEST(ObjectTables, ShrineColumnsWithBlanksAreMatchedWholly) {
    // The names as the loader expects them, blanks included.
    const std::vector<std::string> vExact = {"Code", "Duration in frames", "reset time in minutes", "view name",
                                             "niftyphrase", "LevelMin"};
    // The same columns with the blanks removed or replaced by underscores. Code, niftyphrase and
    // LevelMin stay as they are, to show that the columns around an unknown one are still read.
    const std::vector<std::string> vJoined = {"Code", "Durationinframes", "reset_time_in_minutes", "viewname",
                                              "niftyphrase", "LevelMin"};
    auto fnCell = [](int nRow, const std::string& sColumn) -> std::string {
        // Matches both "view name" and "viewname", so the two files hold the same cells and differ
        // only in their headers.
        if (sColumn.find("name") != std::string::npos) {
            return sNumbered("Shrine ", nRow);
        }
        if (sColumn == "niftyphrase") {
            return "Feel the winds";
        }
        // Row 1, the one read below, gives 41.
        return std::to_string(40 + nRow);
    };
    const struct {
        const char* szWhat;
        const std::vector<std::string>* pvColumns;
        int32_t nDuration;
        uint8_t bReset;
        const char* szViewName;
    } atCases[] = {
        {"with the blanks", &vExact, 41, 41, "Shrine 1"},
        {"without them", &vJoined, 0, 0, ""},
    };
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.szWhat);
        sLoad(DataTablesLoadShrines, sTable(*t.pvColumns, 2, fnCell));
        const SHRINE_STATS_STRUCT* ptShrine = DataTablesGetShrine(1);
        EXPECT_EQ(ptShrine->bCode, 41);
        EXPECT_EQ(ptShrine->nDurationInFrames, t.nDuration);
        EXPECT_EQ(ptShrine->bResetTimeInMinutes, t.bReset);
        EXPECT_STREQ(ptShrine->szViewName, t.szViewName);
        EXPECT_STREQ(ptShrine->szNiftyPhrase, "Feel the winds");
        EXPECT_EQ(ptShrine->nLevelMin, 41);
        // Frees inside the loop, so the second header is loaded into an empty table and cannot
        // show values of the first.
        DataTablesFreeShrines();
    }
}

/* ---- Missiles -------------------------------------------------------------------- */

TEST(MissileTables, TheLastClassIsTheLastRow) {
    // Neither mount nor strings are needed: the text comes from memory and the missile fields read
    // here are not localized.
    sLoad(DataTablesLoadMissiles, sMissiles(NUM_MISSILE_CLASSES));
    EXPECT_STREQ(DataTablesGetMissileStats(385)->szCelFile, "Cel385");
    // 385 % 200 = 185, as sMissiles writes it.
    EXPECT_EQ(DataTablesGetMissileStats(385)->bSize, 185);
    EXPECT_EQ(DataTablesGetMissileVel(385), 185);
    EXPECT_EQ(DataTablesGetMissileVel(0), 0);
    DataTablesFreeMissiles();
    // A repeated free must have no effect.
    DataTablesFreeMissiles();
}

/* Past the last class, before the first, past a short file's rows and with
 * no table, both getters end the process with the one text. */
TEST(MissileTablesDeathTest, AClassOutsideTheRowsEndsTheProcess) {
    struct Case {
        int nRows; /* 0: no table */
        int32_t eMissile;
    };
    // Two limits apply. With 390 rows class 387 has a row but is still refused, because the class
    // limit is 386; with 10 rows class 10 is below that limit but has no row. The last case asks
    // with nothing loaded.
    const Case atCases[] = {{NUM_MISSILE_CLASSES, 386}, {NUM_MISSILE_CLASSES, -1}, {NUM_MISSILE_CLASSES + 4, 387},
                            {10, 10},                   {0, 0}};
    for (const Case& t : atCases) {
        SCOPED_TRACE(testing::Message() << t.nRows << " rows, class " << t.eMissile);
        // A row count of 0 skips the load, so the getters meet a missing table and not an empty
        // one.
        if (t.nRows) {
            sLoad(DataTablesLoadMissiles, sMissiles(t.nRows));
        }
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMissileStats(t.eMissile), "eMissile < NUM_MISSILE_CLASSES",
                                  kMissileSource);
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetMissileVel(t.eMissile), "eMissile < NUM_MISSILE_CLASSES",
                                  kMissileSource);
        // Also runs in the round that loaded nothing, where it must do no harm.
        DataTablesFreeMissiles();
    }
}

/* ---- Overlays --------------------------------------------------------------------- */

TEST(OverlayTables, AnotherRowCountWarnsAndKeepsEveryRow) {
    // One row too few, the exact number and one too many: 189, 190 and 191.
    for (int nRows : {NUM_OVERLAY_CLASSES - 1, NUM_OVERLAY_CLASSES, NUM_OVERLAY_CLASSES + 1}) {
        SCOPED_TRACE(nRows);
        // A new capture for each round, so a warning from one row count is not counted again in
        // the next.
        quorltest::ReportCapture tCapture;
        sLoad(DataTablesLoadOverlays, sOverlays(nRows));
        const std::vector<quorltest::Report> vWarnings = tCapture.OfKind(TOVIK_REPORT_ASSERT_WARN);
        if (nRows == NUM_OVERLAY_CLASSES) {
            EXPECT_TRUE(tCapture.Reports().empty());
        } else {
            // Stops the test if the number is wrong, since the first entry is read next. A wrong
            // row count is a warning, so the load goes on and the rows can be used.
            ASSERT_EQ(vWarnings.size(), 1u);
            EXPECT_EQ(vWarnings[0].sText, "sgnNumOverlayStats == NUM_OVERLAY_CLASSES");
            EXPECT_EQ(vWarnings[0].sFile, kOverlaySource);
        }
        // The last row of the file, whatever its length: with 191 rows, row 190 must be there
        // although it lies past the expected classes.
        EXPECT_EQ(DataTablesGetOverlayStats(nRows - 1)->nFrames, nRows - 1);
        EXPECT_EQ(DataTablesGetOverlayFrames(nRows - 1), nRows - 1);
        EXPECT_EQ(DataTablesGetOverlayDir(nRows - 1), static_cast<uint8_t>(nRows - 1));
        DataTablesFreeOverlays();
    }
}

TEST(OverlayTables, LightFillsItsFiveOutputsAndTellsWhetherThereIsARadius) {
    sLoad(DataTablesLoadOverlays, sOverlays(NUM_OVERLAY_CLASSES));
    const struct {
        int32_t eOverlay;
        int32_t nInitRadius, nRadius;
        int32_t bLight;
    } atCases[] = {{0, 0, 0, 0}, {1, 3, 0, 1}, {2, 0, 5, 1}, {3, 0, 0, 0}};
    for (const auto& t : atCases) {
        SCOPED_TRACE(t.eOverlay);
        // The presets are values that none of the four rows holds, so an output left unwritten is
        // noticed. Rows 0 and 3 answer 0 and must still fill all five.
        int32_t nInitRadius = -1, nRadius = -1;
        uint8_t bRed = 1, bGreen = 1, bBlue = 1;
        EXPECT_EQ(DataTablesGetOverlayLight(t.eOverlay, &nInitRadius, &nRadius, &bRed, &bGreen, &bBlue), t.bLight);
        EXPECT_EQ(nInitRadius, t.nInitRadius);
        EXPECT_EQ(nRadius, t.nRadius);
        // The constants 3, 5 and 4 are the lengths of the column names, as in sOverlays: overlay 3
        // gives 33, 35 and 34.
        EXPECT_EQ(bRed, t.eOverlay * 10 + 3);
        EXPECT_EQ(bGreen, t.eOverlay * 10 + 5);
        EXPECT_EQ(bBlue, t.eOverlay * 10 + 4);
    }
    DataTablesFreeOverlays();
}

/* Every overlay getter refuses a number past the rows; with no table the
 * record getter names the table, the others the missing row. */
TEST(OverlayTablesDeathTest, EveryGetterTestsTheTableAndTheNumber) {
    int32_t nInit = 0, nRadius = 0;
    uint8_t bRed = 0, bGreen = 0, bBlue = 0;
    // Wraps the getters in one signature so that the same numbers can be tried on each. The light
    // getter is the one with outputs, so its wrapper captures the variables above by reference.
    const std::vector<std::function<void(int32_t)>> vSingle = {
        [](int32_t e) { DataTablesGetOverlayFrames(e); },   [](int32_t e) { DataTablesGetOverlayPreDraw(e); },
        [](int32_t e) { DataTablesGetOverlayXoffset(e); },  [](int32_t e) { DataTablesGetOverlayYoffset(e); },
        [](int32_t e) { DataTablesGetOverlayTrans(e); },    [](int32_t e) { DataTablesGetOverlay1ofN(e); },
        [](int32_t e) { DataTablesGetOverlayDir(e); },
        [&](int32_t e) { DataTablesGetOverlayLight(e, &nInit, &nRadius, &bRed, &bGreen, &bBlue); },
    };
    // No overlays are loaded yet, so this depends on earlier tests having freed theirs.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetOverlayStats(0), "sgptOverlayStats", kOverlaySource);
    for (size_t n = 0; n < vSingle.size(); ++n) {
        SCOPED_TRACE(n);
        // Without a table the number does not matter: 0 and 5 end in the same assertion about the
        // row.
        EXPECT_QUORL_FATAL_ASSERT(vSingle[n](0), "ptStats", kOverlaySource);
        EXPECT_QUORL_FATAL_ASSERT(vSingle[n](5), "ptStats", kOverlaySource);
    }
    // One row fewer than the classes, so 189 is the first number outside this table although a
    // full one would have it. The limit is the number of rows loaded, not the class constant.
    sLoad(DataTablesLoadOverlays, sOverlays(NUM_OVERLAY_CLASSES - 1));
    for (int32_t eOverlay : {NUM_OVERLAY_CLASSES - 1, -1}) {
        SCOPED_TRACE(eOverlay);
        // The cast to unsigned turns -1 into 4294967295, so a single comparison refuses both
        // negative numbers and those past the end.
        EXPECT_QUORL_FATAL_ASSERT(DataTablesGetOverlayStats(eOverlay), "(UINT)eOverlay < sgnNumOverlayStats",
                                  kOverlaySource);
        for (size_t n = 0; n < vSingle.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_QUORL_FATAL_ASSERT(vSingle[n](eOverlay), "(UINT)eOverlay < sgnNumOverlayStats", kOverlaySource);
        }
    }
    DataTablesFreeOverlays();
    // After the free the getter reports the missing table again, not a number out of range.
    EXPECT_QUORL_FATAL_ASSERT(DataTablesGetOverlayStats(0), "sgptOverlayStats", kOverlaySource);
}

/* A broken file ends in the reader, whichever of the five it is. */
TEST(ObjectTablesDeathTest, ABrokenFileEndsInTheReader) {
    // The header has two columns, but the last row stops after its first cell.
    const std::string sShortRow = "Name\tSizeX\r\nObject000\t1\r\nObject001\r\n";
    using LOADER = void (*)(void*, uint32_t);
    // The same text goes to each loader, though its columns suit the objects. The reader checks
    // the shape of the file for all of them, so the assertion and source name do not depend on the
    // table.
    for (LOADER pfnLoader : {DataTablesLoadMissiles, DataTablesLoadOverlays, DataTablesLoadObjects,
                             DataTablesLoadObjGroups, DataTablesLoadShrines}) {
        EXPECT_QUORL_FATAL_ASSERT(sLoad(pfnLoader, sShortRow), "*data == SYM_EOL", "Excel\\Excel");
    }
}

}  // namespace
