/* The preset file cache against a model of its list: random gets and
 * releases of names (some differing only in case), with the list checked
 * after every step for order (newest first), names, counts and files, so
 * that the cache's index never lets the list and the lookups disagree:
 * entries are unlinked from the head, the middle and the tail, and names
 * come back after their last release as new entries. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DRLG/DrlgPresetCache.h"
#include "DataGen.h"
#include "support/TestHost.h"

namespace {

constexpr int kFiles = 12;

std::string sName(int nFile, bool bUpper) {
    std::string sBase = bUpper ? "F" : "f";
    return "DATA\\GLOBAL\\TILES\\Index\\" + sBase + std::to_string(nFile) + ".quorlmap";
}

datagen::PresetMapSpec sSpec(int nFile) {
    datagen::PresetMapSpec t;
    t.nSizeX = nFile + 1;
    t.nSizeY = 2;
    t.vWalls = {{}};
    t.vFloors = {{}};
    return t;
}

struct ModelEntry {
    std::string sName;
    DRLG_PRESET_FILE_STRUCT* ptFile;
    int nCount;
};

/* The list as the cache shows it. */
std::vector<ModelEntry> sCacheList() {
    std::vector<ModelEntry> vList;
    for (const DRLG_FILE_CACHE_STRUCT* p = gptPresetFileCache; p; p = p->ptNext) {
        vList.push_back({p->szName, p->ptFile, p->nRefCount});
    }
    return vList;
}

class PresetCacheIndexTest : public ::testing::Test {
protected:
    PresetCacheIndexTest() {
        for (int n = 0; n < kFiles; ++n) {
            m_tFolder.Write("DATA/GLOBAL/TILES/Index/f" + std::to_string(n) + ".quorlmap",
                            datagen::MakePresetFile(sSpec(n)));
        }
    }
    void SetUp() override { ASSERT_EQ(gptPresetFileCache, nullptr); }
    void TearDown() override { EXPECT_EQ(gptPresetFileCache, nullptr) << "every file released"; }
    quorltest::ScratchFolder m_tFolder;
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
};

TEST_F(PresetCacheIndexTest, ListStaysAsTheModelSaysThroughRandomGetsAndReleases) {
    std::mt19937 tRandom(777);
    std::vector<ModelEntry> vModel;              /* newest first */
    std::vector<DRLG_PRESET_FILE_STRUCT*> vHeld; /* one pointer per reference */
    int nUnlinkedInside = 0;
    for (int nStep = 0; nStep < 3000; ++nStep) {
        const bool bGet = vHeld.empty() || tRandom() % 100 < 55;
        if (bGet) {
            const std::string sFile = sName(static_cast<int>(tRandom() % kFiles), tRandom() % 2 == 0);
            DRLG_PRESET_FILE_STRUCT* ptFile = nullptr;
            DrlgPresetGetFile(&ptFile, nullptr, sFile.c_str());
            ASSERT_NE(ptFile, nullptr);
            auto it = std::find_if(vModel.begin(), vModel.end(),
                                   [&sFile](const ModelEntry& t) { return t.sName == sFile; });
            if (it == vModel.end()) {
                for (const ModelEntry& tOther : vModel) {
                    ASSERT_NE(tOther.ptFile, ptFile) << "a new name gets a file of its own";
                }
                vModel.insert(vModel.begin(), {sFile, ptFile, 1});
            } else {
                EXPECT_EQ(it->ptFile, ptFile) << sFile;
                ++it->nCount;
            }
            vHeld.push_back(ptFile);
        } else {
            size_t nPick = tRandom() % vHeld.size();
            DRLG_PRESET_FILE_STRUCT* ptCopy = vHeld[nPick];
            vHeld.erase(vHeld.begin() + static_cast<std::ptrdiff_t>(nPick));
            auto it = std::find_if(vModel.begin(), vModel.end(),
                                   [ptCopy](const ModelEntry& t) { return t.ptFile == ptCopy; });
            ASSERT_NE(it, vModel.end());
            const bool bLast = --it->nCount == 0;
            if (bLast) {
                nUnlinkedInside += (it != vModel.begin() && it + 1 != vModel.end()) ? 1 : 0;
                vModel.erase(it);
            }
            DrlgPresetReleaseFile(&ptCopy);
            EXPECT_EQ(ptCopy == nullptr, bLast) << "the last release nulls the pointer, any other leaves it";
        }
        std::vector<ModelEntry> vList = sCacheList();
        ASSERT_EQ(vList.size(), vModel.size()) << "step " << nStep;
        for (size_t ii = 0; ii < vList.size(); ++ii) {
            ASSERT_EQ(vList[ii].sName, vModel[ii].sName) << "step " << nStep << " entry " << ii;
            ASSERT_EQ(vList[ii].ptFile, vModel[ii].ptFile) << "step " << nStep << " entry " << ii;
            ASSERT_EQ(vList[ii].nCount, vModel[ii].nCount) << "step " << nStep << " entry " << ii;
        }
    }
    EXPECT_GT(nUnlinkedInside, 20) << "entries left from the middle of the list";

    /* A file the cache does not hold changes nothing. */
    DRLG_PRESET_FILE_STRUCT tStranger{};
    DRLG_PRESET_FILE_STRUCT* ptStranger = &tStranger;
    std::vector<ModelEntry> vBefore = sCacheList();
    DrlgPresetReleaseFile(&ptStranger);
    EXPECT_EQ(ptStranger, &tStranger);
    EXPECT_EQ(sCacheList().size(), vBefore.size());

    for (DRLG_PRESET_FILE_STRUCT* ptFile : vHeld) {
        DrlgPresetReleaseFile(&ptFile);
    }
}

}  // namespace
