/*
 * Turns a string table file into an in-memory table and answers lookups by key or id from it. A
 * load reads the bytes, parses them into a table nobody else can see, and only then swaps it into
 * one atomic pointer, so a failed load leaves the earlier table in use. Lookups take no lock and
 * return pointers into the table's own text, which the next successful load or an unload deletes.
 * The mutex orders loads and unloads among themselves only.
 */
#include "Platform/QuorlLang.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/PlatformFiles.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "QuorlLang\\QuorlLang";

struct STRING_ENTRY {
    std::u16string sText;
    uint16_t wId;
};

/* Built whole before it is published, then only read. */
struct STRING_TABLE {
    // Both maps hold indexes into this vector rather than pointers, so they stay right when it
    // grows during parsing.
    std::vector<STRING_ENTRY> vEntries;
    std::unordered_map<std::string, uint32_t> tByKey; /* upper-cased key -> entry */
    std::unordered_map<uint16_t, uint32_t> tById;     /* id -> entry */
};

std::mutex sgLoadLock;
std::atomic<STRING_TABLE*> sgptTable{nullptr};

const char16_t sgwszEmpty[1] = {0};

std::string sUpper(const char* szKey) {
    std::string sKey(szKey);
    for (char& c : sKey) {
        // Only ASCII letters change, whatever the locale; other bytes must match exactly. Keys are
        // folded here both when stored and when looked up.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return sKey;
}

using platformfiles::LOAD_MALFORMED;
using platformfiles::LOAD_MISSING;
using platformfiles::LOAD_OK;
using platformfiles::LOAD_RESULT;

LOAD_RESULT sReadFile(const char* szPath, std::vector<uint8_t>* pvBytes) {
    return platformfiles::ReadWholeFile(szPath, QUORLLANG_HEADER_SIZE, QUORLLANG_MAX_FILE_SIZE, pvBytes);
}

std::unique_ptr<STRING_TABLE> sParse(const std::vector<uint8_t>& vBytes) {
    const uint8_t* p = vBytes.data();
    const size_t nSize = vBytes.size();
    // The minimum size passed to ReadWholeFile guarantees the 12 header bytes, so they are read
    // without a length check.
    if (std::memcmp(p, QUORLLANG_MAGIC, 4) != 0 || platformfiles::ReadU16(p + 4) != QUORLLANG_VERSION ||
        platformfiles::ReadU16(p + 6) != 0) {
        return nullptr;
    }
    const uint32_t nCount = platformfiles::ReadU32(p + 8);
    auto ptTable = std::make_unique<STRING_TABLE>();
    size_t nAt = QUORLLANG_HEADER_SIZE;
    for (uint32_t i = 0; i < nCount; ++i) {
        // nAt never passes nSize, so the subtraction cannot wrap. A count larger than the file can
        // hold ends here, as nothing is reserved from it.
        if (nSize - nAt < QUORLLANG_ENTRY_HEADER_SIZE) {
            return nullptr;
        }
        const uint16_t wId = static_cast<uint16_t>(platformfiles::ReadU16(p + nAt));
        const size_t nKeyBytes = platformfiles::ReadU16(p + nAt + 2);
        const size_t nTextUnits = platformfiles::ReadU16(p + nAt + 4);
        if (wId == QUORLLANG_NO_STRING || nKeyBytes == 0 || nKeyBytes > QUORLLANG_MAX_KEY_LENGTH ||
            platformfiles::ReadU16(p + nAt + 6) != 0) {
            return nullptr;
        }
        nAt += QUORLLANG_ENTRY_HEADER_SIZE;
        // Key and text are checked together: a 3-byte key with 5 text units needs 13 more bytes.
        if (nSize - nAt < nKeyBytes + 2 * nTextUnits) {
            return nullptr;
        }
        std::string sKey(reinterpret_cast<const char*>(p + nAt), nKeyBytes);
        // sUpper takes a terminated string, so a zero inside the key would cut it and file the
        // entry under a shorter key.
        if (sKey.find('\0') != std::string::npos) {
            return nullptr;
        }
        nAt += nKeyBytes;
        std::u16string sText(nTextUnits, u'\0');
        for (size_t u = 0; u < nTextUnits; ++u) {
            // Units are put together from bytes because an odd key length leaves the text at an
            // odd offset.
            sText[u] = static_cast<char16_t>(platformfiles::ReadU16(p + nAt + 2 * u));
            // Callers get a bare pointer, so a zero unit would end the text early for them.
            if (sText[u] == 0) {
                return nullptr;
            }
        }
        nAt += 2 * nTextUnits;
        const uint32_t nEntry = static_cast<uint32_t>(ptTable->vEntries.size());
        ptTable->vEntries.push_back(STRING_ENTRY{std::move(sText), wId});
        ptTable->tByKey.emplace(sUpper(sKey.c_str()), nEntry); /* the first one stays */
        // An entry with a new key but an id already taken is still found by its key, while the id
        // goes on answering with the earlier entry's text.
        ptTable->tById.emplace(wId, nEntry);
    }
    if (nAt != nSize) {
        return nullptr;
    }
    return ptTable;
}

void sWarn(const char* szWhat, const char* szPath, int nLine) {
    char szText[PLATFORM_MAX_PATH + 64];
    TovikFormat(szText, sizeof(szText), "%s: \"%s\"", szWhat, szPath);
    TovikAssertWarn(szText, sgszSourceFile, nLine);
}

}  // namespace

extern "C" {

int QuorlLangLoad(const char* szPath) {
    if (!szPath) {
        szPath = QUORLLANG_DEFAULT_PATH;
    }
    std::vector<uint8_t> vBytes;
    LOAD_RESULT eResult = sReadFile(szPath, &vBytes);
    if (eResult == LOAD_MISSING) {
        sWarn("String table missing", szPath, __LINE__);
        return 0;
    }
    std::unique_ptr<STRING_TABLE> ptTable;
    if (eResult == LOAD_OK) {
        ptTable = sParse(vBytes);
    }
    // Null here covers both a wrong size or short read, where sParse never ran, and bytes that
    // sParse refused.
    if (!ptTable) {
        sWarn("String table malformed", szPath, __LINE__);
        return 0;
    }
    std::lock_guard<std::mutex> tGuard(sgLoadLock);
    // The new table is in place before the old one is deleted; on the first load the old pointer
    // is null and the delete does nothing.
    delete sgptTable.exchange(ptTable.release());
    return 1;
}

void QuorlLangUnload(void) {
    std::lock_guard<std::mutex> tGuard(sgLoadLock);
    delete sgptTable.exchange(nullptr);
}

const char16_t* QuorlLangGetStringByKey(const char* szKey) {
    const STRING_TABLE* ptTable = sgptTable.load();
    if (!ptTable || !szKey) {
        return sgwszEmpty;
    }
    auto it = ptTable->tByKey.find(sUpper(szKey));
    return it == ptTable->tByKey.end() ? sgwszEmpty : ptTable->vEntries[it->second].sText.c_str();
}

uint16_t QuorlLangGetStringIndex(const char* szKey) {
    const STRING_TABLE* ptTable = sgptTable.load();
    if (!ptTable || !szKey) {
        return QUORLLANG_NO_STRING;
    }
    auto it = ptTable->tByKey.find(sUpper(szKey));
    return it == ptTable->tByKey.end() ? QUORLLANG_NO_STRING : ptTable->vEntries[it->second].wId;
}

const char16_t* QuorlLangGetString(uint16_t wIndex) {
    const STRING_TABLE* ptTable = sgptTable.load();
    if (!ptTable) {
        return sgwszEmpty;
    }
    // sParse refuses id 0, so QUORLLANG_NO_STRING is never found and answers the empty string.
    auto it = ptTable->tById.find(wIndex);
    return it == ptTable->tById.end() ? sgwszEmpty : ptTable->vEntries[it->second].sText.c_str();
}

char16_t* UnicodeStrncpy(char16_t* pwszDest, const char16_t* pwszSource, size_t nMax) {
    if (!pwszDest || nMax == 0) {
        return pwszDest;
    }
    size_t i = 0;
    if (pwszSource) {
        // Stops one short of nMax to leave room for the terminator: with nMax 4, "abcdef" copies
        // as "abc" and the loop below writes the zero.
        for (; i + 1 < nMax && pwszSource[i]; ++i) {
            pwszDest[i] = pwszSource[i];
        }
    }
    for (; i < nMax; ++i) {
        pwszDest[i] = 0;
    }
    return pwszDest;
}

}  // extern "C"
