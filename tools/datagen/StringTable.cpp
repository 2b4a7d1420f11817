/* The string table of the localization layer. */
#include <stdexcept>

#include "DataGen.h"
#include "Platform/QuorlLang.h"

namespace datagen {

namespace {

// Appends the low 16 bits of the value, low byte first, so 0x1234 becomes the bytes 0x34 0x12.
// Higher bits are dropped, so a wider value has to be split by the caller.
void sPut16(std::string& sOut, uint32_t dwValue) {
    sOut.push_back(static_cast<char>(dwValue & 0xFF));
    sOut.push_back(static_cast<char>((dwValue >> 8) & 0xFF));
}

}  // namespace

// Writes a 12-byte header, then for each string four 16-bit fields, the key bytes and the text.
// Nothing is terminated: a reader finds the next entry from the two lengths, and the text length
// counts 16-bit units, not bytes.
std::string MakeStringTable(const std::vector<StringSpec>& vStrings) {
    std::string sOut(QUORLLANG_MAGIC, 4);
    sPut16(sOut, QUORLLANG_VERSION);
    sPut16(sOut, 0);
    const uint32_t nCount = static_cast<uint32_t>(vStrings.size());
    // The count is 32 bits wide and goes out as its low half, then its high half.
    sPut16(sOut, nCount & 0xFFFF);
    sPut16(sOut, nCount >> 16);
    for (const StringSpec& tString : vStrings) {
        sPut16(sOut, tString.wId);
        sPut16(sOut, static_cast<uint32_t>(tString.sKey.size()));
        sPut16(sOut, static_cast<uint32_t>(tString.sText.size()));
        sPut16(sOut, 0);
        sOut += tString.sKey;
        for (char16_t wc : tString.sText) {
            sPut16(sOut, wc);
        }
    }
    return sOut;
}

std::vector<StringSpec> DataSetStrings() {
    std::vector<StringSpec> vStrings = LevelStrings();
    for (const StringSpec& tString : ItemStrings()) {
        vStrings.push_back(tString);
    }
    for (const StringSpec& tString : ObjectStrings()) {
        vStrings.push_back(tString);
    }
    for (const StringSpec& tString : CharacterStrings()) {
        vStrings.push_back(tString);
    }
    for (const StringSpec& tString : MonsterStrings()) {
        vStrings.push_back(tString);
    }
    // Ids follow position and start at 1, replacing whatever the family lists set. Reordering the
    // lists above therefore renumbers the strings.
    for (size_t i = 0; i < vStrings.size(); ++i) {
        vStrings[i].wId = static_cast<uint16_t>(i + 1);
    }
    /* the monster attribute texts have fixed ids above all the others */
    if (vStrings.size() >= kFirstMonsterAttributeString) {
        throw std::logic_error("the string ids run into the monster attribute texts");
    }
    for (uint16_t n = 0; n < kMonsterAttributeStrings; ++n) {
        std::u16string sText = u"Attribute ";
        for (char c : std::to_string(n + 1)) {
            sText.push_back(static_cast<char16_t>(c));
        }
        // Added after the numbering loop, which would otherwise overwrite these fixed ids.
        vStrings.push_back({"MonsterAttribute" + std::to_string(n + 1), sText,
                            static_cast<uint16_t>(kFirstMonsterAttributeString + n)});
    }
    return vStrings;
}

std::string MakeStringTableFromKeys(const std::vector<std::string>& vKeys) {
    std::vector<StringSpec> vStrings;
    vStrings.reserve(vKeys.size());
    for (const std::string& sKey : vKeys) {
        std::u16string sText;
        // Unsigned, so that a byte such as 0xE9 widens to 0x00E9 without sign extension.
        for (unsigned char c : sKey) {
            sText.push_back(c);
        }
        vStrings.push_back(StringSpec{sKey, sText, static_cast<uint16_t>(vStrings.size() + 1)});
    }
    return MakeStringTable(vStrings);
}

}  // namespace datagen
