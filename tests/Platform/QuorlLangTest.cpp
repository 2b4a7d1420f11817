/*
 * Checks the localized string table from file to lookup, and the bounded UTF-16 copy used with
 * such texts. The fixture builds table bytes with datagen, writes them to a scratch folder that is
 * mounted for the game's file access, and loads them through QuorlLangLoad. The loaded table is
 * global: a good load replaces it, a failed load leaves it alone, and the fixture unloads it after
 * each test. The copy tests need no table and run without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataGen.h"
#include "Platform/QuorlLang.h"
#include "support/TestHost.h"

namespace {

using quorltest::ReportCapture;

const std::u16string ksFifty = u"Fifty characters of localized text, for the bounds";

class QuorlLangTest : public ::testing::Test {
protected:
    // The table outlives a test object, so without this the next test would start with the strings
    // of the last one.
    void TearDown() override { QuorlLangUnload(); }

    std::string Write(const std::string& sRelative, const std::string& sBytes) {
        m_tFolder.Write(sRelative, sBytes);
        return sRelative;
    }
    // A null path makes QuorlLangLoad read the default table, which is why the bytes go to
    // kStringTablePath. A failing ASSERT here leaves this helper but not the test that called it.
    void LoadDefault(const std::vector<datagen::StringSpec>& vStrings) {
        Write(datagen::kStringTablePath, datagen::MakeStringTable(vStrings));
        ASSERT_EQ(QuorlLangLoad(nullptr), 1);
    }

    quorltest::ScratchFolder m_tFolder;
    // Must stay below m_tFolder: members are built in order of declaration, so the path exists
    // when it is mounted, and they are destroyed in reverse, so the mount goes before the folder.
    quorltest::ScopedMount m_tMount{m_tFolder.Path()};
};

TEST_F(QuorlLangTest, LooksUpTextsAndIdsByKey) {
    // The length is relied on here and in the copy test, so an edit to the text fails at this
    // point first.
    ASSERT_EQ(ksFifty.size(), 50u);
    LoadDefault({{"Act1Camp", u"Rogue Encampment", 5},
                 {"dup", u"first", 9},
                 {"DUP", u"second", 10},
                 {"long", ksFifty, 11},
                 {"wide", u"\u00e9\u4e2d", 12},
                 {"blank", u"", 13}});
    struct Case {
        const char* szKey;
        std::u16string sText;
        uint16_t wId;
    };
    const Case atCases[] = {
        {"Act1Camp", u"Rogue Encampment", 5},
        {"ACT1CAMP", u"Rogue Encampment", 5}, /* keys ignore letter case */
        {"Dup", u"first", 9},                 /* the first of a key counts */
        {"long", ksFifty, 11},
        {"wide", u"\u00e9\u4e2d", 12},
        {"blank", u"", 13},
        {"Act1Cam", u"", QUORLLANG_NO_STRING},
        {"", u"", QUORLLANG_NO_STRING},
        {nullptr, u"", QUORLLANG_NO_STRING},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szKey ? tCase.szKey : "(null)");
        const char16_t* pwszText = QuorlLangGetStringByKey(tCase.szKey);
        ASSERT_NE(pwszText, nullptr);
        EXPECT_EQ(std::u16string(pwszText), tCase.sText);
        // The id tells an empty text from an absent key: "blank" gives an empty text with id 13,
        // while "Act1Cam" gives an empty text with QUORLLANG_NO_STRING.
        EXPECT_EQ(QuorlLangGetStringIndex(tCase.szKey), tCase.wId);
    }
    EXPECT_EQ(std::u16string(QuorlLangGetString(5)), u"Rogue Encampment");
    // The second entry of a repeated key cannot be reached by key, but its own id still finds it.
    EXPECT_EQ(std::u16string(QuorlLangGetString(10)), u"second");
    EXPECT_EQ(std::u16string(QuorlLangGetString(QUORLLANG_NO_STRING)), u"");
    EXPECT_EQ(std::u16string(QuorlLangGetString(999)), u"");

    /* A table made from keys alone: ids 1, 2, ... and each text its key. */
    Write("DATA/LOCAL/keys.quorlstr", datagen::MakeStringTableFromKeys({"alpha", "beta"}));
    ASSERT_EQ(QuorlLangLoad("DATA\\LOCAL\\keys.quorlstr"), 1);
    EXPECT_EQ(std::u16string(QuorlLangGetStringByKey("beta")), u"beta");
    EXPECT_EQ(QuorlLangGetStringIndex("alpha"), 1);
    EXPECT_EQ(QuorlLangGetStringIndex("beta"), 2);
    EXPECT_EQ(QuorlLangGetStringIndex("Act1Camp"), QUORLLANG_NO_STRING); /* replaced */
}

TEST_F(QuorlLangTest, BadTablesWarnAndKeepTheLoadedOne) {
    EXPECT_EQ(std::u16string(QuorlLangGetStringByKey("key")), u""); /* nothing loaded yet */
    EXPECT_EQ(QuorlLangGetStringIndex("key"), QUORLLANG_NO_STRING);
    LoadDefault({{"key", u"text", 3}});

    // Same key as the loaded table but another text and id, so that anything taken over from a
    // rejected file would show up in the lookups as "other" or 4.
    const std::string sGood = datagen::MakeStringTable({{"key", u"other", 4}});
    // Returns a copy with one byte changed, leaving the good table intact for the other cases.
    auto fnPatch = [&](size_t nAt, char cValue) {
        std::string s = sGood;
        s[nAt] = cValue;
        return s;
    };
    struct Case {
        const char* szLabel;
        const char* szWarning;
        std::string sBytes;
        // False only for the missing file, whose name is never written. The other cases overwrite
        // one shared file in turn.
        bool bWrite;
    };
    const Case atCases[] = {
        {"missing", "String table missing", "", false},
        {"empty file", "String table malformed", "", true},
        {"bad magic", "String table malformed", fnPatch(1, 'x'), true},
        {"version 2", "String table malformed", fnPatch(4, 2), true},
        {"count too high", "String table malformed", fnPatch(8, 2), true},
        {"id 0", "String table malformed", datagen::MakeStringTable({{"key", u"x", 0}}), true},
        {"empty key", "String table malformed", datagen::MakeStringTable({{"", u"x", 1}}), true},
        {"NUL in text", "String table malformed",
         datagen::MakeStringTable({{"key", std::u16string(1, u'\0'), 1}}), true},
        {"truncated", "String table malformed", sGood.substr(0, sGood.size() - 1), true},
        {"trailing byte", "String table malformed", sGood + 'x', true},
    };
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.szLabel);
        const std::string sName =
            std::string("DATA/LOCAL/") + (tCase.bWrite ? "bad" : "none") + ".quorlstr";
        if (tCase.bWrite) {
            Write(sName, tCase.sBytes);
        }
        const std::string sPath =
            tCase.bWrite ? "DATA\\LOCAL\\bad.quorlstr" : "DATA\\LOCAL\\none.quorlstr";
        // A new capture for each case, so that the count of exactly one report does not include
        // earlier warnings.
        ReportCapture tCapture;
        EXPECT_EQ(QuorlLangLoad(sPath.c_str()), 0);
        ASSERT_EQ(tCapture.Reports().size(), 1u);
        EXPECT_EQ(tCapture.Reports()[0].eKind, TOVIK_REPORT_ASSERT_WARN);
        // The warning quotes the path as the caller gave it, with backslashes, although the file
        // was written under forward slashes.
        EXPECT_EQ(tCapture.Reports()[0].sText,
                  std::string(tCase.szWarning) + ": \"" + sPath + "\"");
        EXPECT_EQ(std::u16string(QuorlLangGetStringByKey("key")), u"text");
        EXPECT_EQ(QuorlLangGetStringIndex("key"), 3);
    }

    QuorlLangUnload();
    EXPECT_EQ(std::u16string(QuorlLangGetStringByKey("key")), u"");
    EXPECT_EQ(std::u16string(QuorlLangGetString(3)), u"");
}

// nMax counts the terminator: 4 leaves room for "abc", and 7 is the first size that holds all six
// letters. With 10, places 6 to 9 must be zero and places 10 and 11 must still hold 'X'.
TEST(QuorlLang, BoundedCopyAlwaysTerminates) {
    struct Case {
        size_t nMax;
        std::u16string sExpected;
    };
    const Case atCases[] = {{1, u""},      {2, u"a"},      {4, u"abc"},
                            {6, u"abcde"}, {7, u"abcdef"}, {10, u"abcdef"}};
    for (const Case& tCase : atCases) {
        SCOPED_TRACE(tCase.nMax);
        std::u16string sBuffer(12, u'X');
        EXPECT_EQ(UnicodeStrncpy(sBuffer.data(), u"abcdef", tCase.nMax), sBuffer.data());
        EXPECT_EQ(std::u16string(sBuffer.c_str()), tCase.sExpected);
        for (size_t i = tCase.sExpected.size(); i < tCase.nMax; ++i) {
            EXPECT_EQ(sBuffer[i], u'\0') << i; /* the rest of the field is zeroed */
        }
        for (size_t i = tCase.nMax; i < sBuffer.size(); ++i) {
            EXPECT_EQ(sBuffer[i], u'X') << i; /* nothing beyond it is touched */
        }
    }

    std::u16string sBuffer(4, u'X');
    UnicodeStrncpy(sBuffer.data(), u"abc", 0);
    // With a size of 0 there is no room even for a terminator, so nothing may be written. A null
    // source, next, counts as an empty text and zeroes the 3 places it was given.
    EXPECT_EQ(sBuffer, u"XXXX");
    UnicodeStrncpy(sBuffer.data(), nullptr, 3);
    EXPECT_EQ(sBuffer, (std::u16string{0, 0, 0, u'X'}));
    EXPECT_EQ(UnicodeStrncpy(nullptr, u"abc", 3), nullptr);

    /* The library's own spelling; a 50-character text in a 40-character
     * field keeps 39 characters. */
    char16_t awszName[40];
    Unicode::strncpy(awszName, ksFifty.c_str(), 40);
    EXPECT_EQ(std::u16string(awszName), ksFifty.substr(0, 39));
}

}  // namespace
