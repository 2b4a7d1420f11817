/* The guild record, its setters and counters, its members and its posts. */
#include "Guilds/Guilds.h"

#include <string.h>

#include "Guilds/GuildsInternal.h"
#include "Guilds/GuildsParts.h"
#include "UNITS/Units.h"

namespace {

constexpr const char* sgszSourceFile = "Guilds";

// With each threshold 0, no row can exceed a guild's points, so sLevelIndex gives 6 and
// GuildGetNextThreshold gives 0 whatever the points are.
constexpr GUILD_LEVEL_STRUCT sgtGuildLevels[GUILD_NUM_LEVELS] = {};

/* Name widths of the member matches. */
constexpr size_t GUILD_FIND_CHARS = 16;
// One character fewer than GuildFindMember compares. A 15-character member name is therefore also
// matched by a longer name that begins with it, while the 16-character compare reaches the member
// name's NUL and tells the two apart.
constexpr size_t GUILD_POSTER_CHARS = 15;
// The largest size_t, so that the NUL and not the count ends the compare.
constexpr size_t GUILD_WHOLE_NAME = static_cast<size_t>(-1);

constexpr const char* GUILD_UNKNOWN_POSTER = "???";

/* Bits 5 to 7 of a member's flags. */
constexpr uint16_t GUILD_FIELD5_SHIFT = 5;
constexpr uint16_t GUILD_FIELD5_MASK = 0x7;
// The setter takes 0 to 2 only, though three bits hold up to 7 and the getters return whatever the
// flags word carries.
constexpr int32_t GUILD_FIELD5_MAX_SET = 2;
constexpr uint16_t GUILD_LOW4_MASK = 0xF;

// The assertion reports its argument's name, so the parameter has to stay hGuildData for the
// message the header promises. Returning the handle lets a getter check and read in one
// expression.
GUILD_STRUCT* sRequireGuild(GUILD_STRUCT* hGuildData) {
    TOVIK_ASSERT(hGuildData);
    return hGuildData;
}

GUILDMEMBER_STRUCT* sRequireMember(GUILDMEMBER_STRUCT* hMember) {
    TOVIK_ASSERT(hMember);
    return hMember;
}

// Folds A to Z only, whatever the locale; other bytes are compared as they are.
char sLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/* The names are equal in their first nChars characters, ASCII letters in
 * either case. */
bool sNamesMatch(const char* szA, const char* szB, size_t nChars) {
    for (size_t i = 0; i < nChars; ++i) {
        if (sLower(szA[i]) != sLower(szB[i])) {
            return false;
        }
        // The characters are equal here, so one NUL means both names have ended; going on would
        // read past them.
        if (!szA[i]) {
            return true;
        }
    }
    return true;
}

// Walks from the head, so of two members with matching names the first in the list is found. A
// null name finds none, which lets GuildAddPoints and GuildAddPost take a null member name.
GUILDMEMBER_STRUCT* sFindByName(GUILD_STRUCT* ptGuild, const char* szName, size_t nChars) {
    if (!szName) {
        return nullptr;
    }
    for (GUILDMEMBER_STRUCT* hMember = ptGuild->ptMembers; hMember; hMember = hMember->pNext) {
        if (sNamesMatch(hMember->szName, szName, nChars)) {
            return hMember;
        }
    }
    return nullptr;
}

/* The number of the first row whose threshold exceeds the points, 6 when
 * none does. */
uint16_t sLevelIndex(uint64_t qwPoints) {
    for (uint16_t i = 0; i < GUILD_NUM_LEVELS; ++i) {
        // The comparison is strict: points equal to a threshold have passed that row. If the first
        // two thresholds were 100 and 200, exactly 100 points would give 1.
        if (sgtGuildLevels[i].qwThreshold > qwPoints) {
            return i;
        }
    }
    return GUILD_NUM_LEVELS;
}

void sChanged(GUILD_STRUCT* ptGuild) { ptGuild->dwFlags |= GUILD_FLAG_CHANGED; }

/* Length of the text at pText, looking no further than nRoom bytes and no
 * more than the longest post: a damaged buffer is never read past. */
size_t sBoundedLength(const uint8_t* pText, size_t nRoom, size_t nMax) {
    size_t n = 0;
    // The room is checked before the byte is read, so an nRoom of 0 gives 0 without touching
    // pText.
    while (n < nRoom && n < nMax && pText[n]) {
        ++n;
    }
    return n;
}

}  // namespace

// Each next pointer is read before its member is freed. The list ends up empty and ready for use,
// while bMembers keeps its value.
void GuildsFreeMembers(GUILD_STRUCT* ptGuild) {
    GUILDMEMBER_STRUCT* hMember = ptGuild->ptMembers;
    while (hMember) {
        GUILDMEMBER_STRUCT* hNext = hMember->pNext;
        TovikPoolFree(ptGuild->hMemPool, hMember, sgszSourceFile, __LINE__, 0);
        hMember = hNext;
    }
    ptGuild->ptMembers = nullptr;
}

// Clears pointer and size together, so the block getters report null and 0 afterwards and a second
// call frees nothing.
void GuildsFreeBlock(GUILD_STRUCT* ptGuild, uint8_t** ppbBlock, uint16_t* pwSize) {
    if (*ppbBlock) {
        TovikPoolFree(ptGuild->hMemPool, *ppbBlock, sgszSourceFile, __LINE__, 0);
    }
    *ppbBlock = nullptr;
    *pwSize = 0;
}

// Checks that the bytes split exactly into posts. The bytes 05 48 69 00 pass: the text is 2 long,
// its NUL sits at 3, inside the length of 4, and the next post would start at 4. An empty run
// passes too.
bool GuildsIsPostRun(const uint8_t* pbPosts, size_t nLength) {
    size_t nAt = 0;
    while (nAt < nLength) {
        // GuildAddPost finds the end of the oldest post by its first zero byte, so a zero id would
        // look like the end of the post.
        if (pbPosts[nAt] == 0) {
            return false;
        }
        // Looks one character past the limit, so that a result of 256 marks a text that is too
        // long rather than one that just fits.
        const size_t nText = sBoundedLength(pbPosts + nAt + 1, nLength - nAt - 1, GUILD_POST_MAX_CHARS + 1);
        if (nText > GUILD_POST_MAX_CHARS || nAt + 1 + nText >= nLength) {
            return false; /* too long, or no NUL inside the part */
        }
        nAt += nText + 2;
    }
    return true;
}

extern "C" {

/* ---- The record --------------------------------------------------------------- */

GUILD_STRUCT* GuildAlloc(HMEMPOOL hMemPool) {
    GUILD_STRUCT* ptGuild =
        static_cast<GUILD_STRUCT*>(TovikPoolAlloc(hMemPool, sizeof(GUILD_STRUCT), sgszSourceFile, __LINE__, 0));
    if (!ptGuild) {
        return nullptr;
    }
    // Later calls rely on these zeroes: no members, no posts, no blocks and no reception under
    // way. The pool handle has to be stored after this.
    memset(ptGuild, 0, sizeof(*ptGuild));
    ptGuild->hMemPool = hMemPool;
    ptGuild->ptInventory1 = GUILDS_PART(InventoryCreate)(hMemPool, 0, UNIT_OBJECT, GUILD_INVENTORY1_CLASS, 0);
    ptGuild->ptInventory2 = GUILDS_PART(InventoryCreate)(hMemPool, 0, UNIT_OBJECT, GUILD_INVENTORY2_CLASS, 0);
    ptGuild->dwInventory1Value = 0xFFFFFFFFu;
    ptGuild->dwInventory2Value = 0xFFFFFFFFu;
    ptGuild->dwThirdValue = 0xFFFFFFFFu;
    return ptGuild;
}

void GuildFree(GUILD_STRUCT* hGuildData) {
    if (!hGuildData) {
        return;
    }
    // The helpers below take the pool from the record, so the record itself is freed last, through
    // this copy of the handle.
    HMEMPOOL hPool = hGuildData->hMemPool;
    if (hGuildData->pbSaveData) {
        TovikPoolFree(hPool, hGuildData->pbSaveData, sgszSourceFile, __LINE__, 0);
    }
    if (hGuildData->pbRoster) {
        TovikPoolFree(hPool, hGuildData->pbRoster, sgszSourceFile, __LINE__, 0);
    }
    GuildsFreeBlock(hGuildData, &hGuildData->pbBlock1, &hGuildData->wBlock1Size);
    GuildsFreeBlock(hGuildData, &hGuildData->pbBlock2, &hGuildData->wBlock2Size);
    /* The inventories never own their items: these stay alive. */
    INVENTORY_STRUCT* aptInventories[] = {hGuildData->ptInventory1, hGuildData->ptInventory2};
    for (INVENTORY_STRUCT* ptInventory : aptInventories) {
        if (ptInventory) {
            GUILDS_PART(InventoryFree)(ptInventory);
        }
    }
    GuildsFreeMembers(hGuildData);
    TovikPoolFree(hPool, hGuildData, sgszSourceFile, __LINE__, 0);
}

uint32_t GuildIsLoaded(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->bLoaded; }

// Points into the record, as do the name and text getters: it is valid until GuildFree, and a
// write through it raises no changed flag.
char* GuildGetTag(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->szTag; }

char* GuildGetName(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->szName; }

char* GuildGetText1(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->szText1; }

// Copies a fixed 218 bytes and does not stop at a NUL, so the source must be that large even for a
// short text. The NUL at index 218 ends a text that fills the whole field.
void GuildSetText1(GUILD_STRUCT* hGuildData, const char* szText) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    memcpy(ptGuild->szText1, szText, GUILD_TEXT1_CHARS);
    ptGuild->szText1[GUILD_TEXT1_CHARS] = 0;
    sChanged(ptGuild);
}

char* GuildGetText2(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->szText2; }

// Works as GuildSetText1 does, with 256 bytes and the NUL at index 256.
void GuildSetText2(GUILD_STRUCT* hGuildData, const char* szText) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    memcpy(ptGuild->szText2, szText, GUILD_TEXT2_CHARS);
    ptGuild->szText2[GUILD_TEXT2_CHARS] = 0;
    sChanged(ptGuild);
}

// Reads the stored count, not the length of the list.
uint8_t GuildGetNumMembers(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->bMembers; }

void GuildGetTriple(GUILD_STRUCT* hGuildData, uint8_t* pbFirst, uint8_t* pbSecond, uint8_t* pbThird) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    *pbFirst = ptGuild->abTriple[0];
    *pbSecond = ptGuild->abTriple[1];
    *pbThird = ptGuild->abTriple[2];
}

// Raises GUILD_FLAG_40 as well as the changed flag, so GuildTestFlag40 is nonzero after it.
void GuildSetTriple(GUILD_STRUCT* hGuildData, uint8_t bFirst, uint8_t bSecond, uint8_t bThird) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    ptGuild->abTriple[0] = bFirst;
    ptGuild->abTriple[1] = bSecond;
    ptGuild->abTriple[2] = bThird;
    ptGuild->dwFlags |= GUILD_FLAG_40 | GUILD_FLAG_CHANGED;
}

uint8_t GuildGetExtraByte(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->bExtra; }

uint32_t GuildGetFlags(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwFlags; }

/* ---- Points, level and amount ------------------------------------------------- */

uint64_t GuildGetPoints(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->qwPoints; }

// Replaces the total but leaves wLevel and GUILD_FLAG_POINTS as they are; GuildAddPoints is the
// call that deals with those.
void GuildSetPoints(GUILD_STRUCT* hGuildData, uint64_t qwPoints) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    ptGuild->qwPoints = qwPoints;
    sChanged(ptGuild);
}

uint32_t GuildAddPoints(GUILD_STRUCT* hGuildData, const char* szMember, uint32_t nAmount) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    const uint16_t wBefore = sLevelIndex(ptGuild->qwPoints);
    ptGuild->qwPoints += nAmount;
    const uint16_t wAfter = sLevelIndex(ptGuild->qwPoints);
    // wLevel is written only when the addition crosses a threshold. A level that already differs
    // from the index of the points stays until then.
    if (wAfter != wBefore) {
        ptGuild->wLevel = wAfter;
    }
    ptGuild->dwFlags |= GUILD_FLAG_POINTS | GUILD_FLAG_CHANGED;
    GUILDMEMBER_STRUCT* hMember = sFindByName(ptGuild, szMember, GUILD_FIND_CHARS);
    if (!hMember) {
        return nAmount;
    }
    // Added in 64 bits so that the sum cannot wrap, then held at the 32-bit maximum: 0xFFFFFFF0 +
    // 0x20 is 0x100000010 and is stored as 0xFFFFFFFF.
    const uint64_t qwSum = static_cast<uint64_t>(hMember->dwContribution) + nAmount;
    hMember->dwContribution = qwSum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(qwSum);
    return hMember->dwContribution;
}

// Works from the points, not from wLevel, and returns 0 when no threshold lies above them.
uint64_t GuildGetNextThreshold(GUILD_STRUCT* hGuildData) {
    const uint16_t wIndex = sLevelIndex(sRequireGuild(hGuildData)->qwPoints);
    return wIndex < GUILD_NUM_LEVELS ? sgtGuildLevels[wIndex].qwThreshold : 0;
}

uint16_t GuildGetLevel(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->wLevel; }

uint32_t GuildGetLevelValue(GUILD_STRUCT* hGuildData) {
    const uint16_t wLevel = sRequireGuild(hGuildData)->wLevel;
    // wLevel can be 6, one past the last row, because sLevelIndex returns that when no threshold
    // exceeds the points. Such a level, or a larger one, reads row 5.
    return sgtGuildLevels[wLevel < GUILD_NUM_LEVELS ? wLevel : GUILD_NUM_LEVELS - 1].dwValue;
}

uint64_t GuildGetAmount(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->qwAmount; }

void GuildSetAmount(GUILD_STRUCT* hGuildData, uint64_t qwAmount) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    ptGuild->qwAmount = qwAmount;
    sChanged(ptGuild);
}

void GuildAddAmount(GUILD_STRUCT* hGuildData, uint32_t nAmount) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    ptGuild->qwAmount += nAmount;
    sChanged(ptGuild);
}

uint32_t GuildTakeAmount(GUILD_STRUCT* hGuildData, uint32_t nAmount) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    // The amount is narrowed only when it is below nAmount, so it fits in 32 bits, and the
    // subtraction cannot go below zero. With 30 held, taking 50 returns 30 and leaves 0.
    const uint32_t nTaken = ptGuild->qwAmount < nAmount ? static_cast<uint32_t>(ptGuild->qwAmount) : nAmount;
    ptGuild->qwAmount -= nTaken;
    sChanged(ptGuild);
    return nTaken;
}

/* ---- Inventories, blocks and the values beside them ----------------------------- */

INVENTORY_STRUCT* GuildGetInventory1(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->ptInventory1; }

// Stores the value without raising the changed flag; the save record described in the header has
// no field for it. The second and third values work the same way.
void GuildSetInventory1Value(GUILD_STRUCT* hGuildData, uint32_t dwValue) {
    sRequireGuild(hGuildData)->dwInventory1Value = dwValue;
}

uint32_t GuildGetInventory1Value(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwInventory1Value; }

// Lends the record's own block, which stays the guild's to free; the pointer is good until
// GuildsFreeBlock runs on it.
void GuildGetBlock1(GUILD_STRUCT* hGuildData, uint8_t** ppbBlock, uint16_t* pwSize) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    *ppbBlock = ptGuild->pbBlock1;
    *pwSize = ptGuild->wBlock1Size;
}

INVENTORY_STRUCT* GuildGetInventory2(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->ptInventory2; }

void GuildSetInventory2Value(GUILD_STRUCT* hGuildData, uint32_t dwValue) {
    sRequireGuild(hGuildData)->dwInventory2Value = dwValue;
}

uint32_t GuildGetInventory2Value(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwInventory2Value; }

void GuildGetBlock2(GUILD_STRUCT* hGuildData, uint8_t** ppbBlock, uint16_t* pwSize) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    *ppbBlock = ptGuild->pbBlock2;
    *pwSize = ptGuild->wBlock2Size;
}

void GuildSetThirdValue(GUILD_STRUCT* hGuildData, uint32_t dwValue) { sRequireGuild(hGuildData)->dwThirdValue = dwValue; }

uint32_t GuildGetThirdValue(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwThirdValue; }

/* ---- Posts --------------------------------------------------------------------- */

int32_t GuildAddPost(GUILD_STRUCT* hGuildData, const char* szMember, const char* szText) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    if (ptGuild->wPostTotal != 0) {
        return 0;
    }
    uint8_t bId = GUILD_NO_POSTER_ID;
    if (GUILDMEMBER_STRUCT* hMember = sFindByName(ptGuild, szMember, GUILD_POSTER_CHARS)) {
        // A member whose id is 0 posts as 0xFF, like a name that matches no member, because a post
        // may not begin with a zero byte.
        if (hMember->bId != 0) {
            bId = hMember->bId;
        }
    }
    // A longer text is cut at 255 characters and a null one is posted as empty. A post thus takes
    // at most 257 bytes, which fit once enough old posts are gone, so the loop below ends.
    const size_t nTextLen = szText ? strnlen(szText, GUILD_POST_MAX_CHARS) : 0;
    // The 2 covers the id byte and the NUL. With 900 bytes in use, a 200-character text would
    // bring the sum to 1102, so old posts go until at most 821 bytes remain.
    while (static_cast<size_t>(ptGuild->nGuildPostCursor) + nTextLen + 2 >= GUILD_POST_BUFFER_SIZE) {
        /* Drop the oldest post: its id byte and text, then its NUL. */
        TOVIK_ASSERT(ptGuild->nGuildPostCursor);
        const size_t nCursor = static_cast<size_t>(ptGuild->nGuildPostCursor);
        // Counts the id byte and the text but not the NUL: the post 05 48 69 00 gives 3, and 4
        // bytes are removed.
        const size_t nLen = sBoundedLength(ptGuild->abPosts, nCursor, nCursor);
        TOVIK_ASSERT(nLen);
        // Holds only when a NUL was found before the cursor; otherwise the unsigned byte count of
        // the memmove would wrap.
        TOVIK_ASSERT_TEXT(nCursor > nLen, "ptGuild->nGuildPostCursor > nLen");
        memmove(ptGuild->abPosts, ptGuild->abPosts + nLen + 1, nCursor - nLen - 1);
        ptGuild->nGuildPostCursor -= static_cast<int32_t>(nLen + 1);
    }
    uint8_t* pbAt = ptGuild->abPosts + ptGuild->nGuildPostCursor;
    pbAt[0] = bId;
    if (nTextLen) {
        memcpy(pbAt + 1, szText, nTextLen);
    }
    pbAt[1 + nTextLen] = 0;
    ptGuild->nGuildPostCursor += static_cast<int32_t>(nTextLen + 2);
    sChanged(ptGuild);
    return 1;
}

// To walk the posts, start at offset 0 and pass each result back in. The post 05 48 69 00 at
// offset 0 returns 0 + 2 + 2 = 4. After the last post the result equals the cursor, and a call
// with that offset returns 0.
int32_t GuildGetPost(GUILD_STRUCT* hGuildData, int32_t nOffset, char* szName, char* szText) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    szName[0] = 0;
    szText[0] = 0;
    // An offset above 0 is a post's start only when the byte before it is a NUL, so one that
    // points into a text is refused. The range tests come first, to keep that read inside the
    // bytes in use.
    if (nOffset < 0 || nOffset >= ptGuild->nGuildPostCursor || (nOffset > 0 && ptGuild->abPosts[nOffset - 1] != 0)) {
        return 0;
    }
    const uint8_t bId = ptGuild->abPosts[nOffset];
    const char* szPoster = GUILD_UNKNOWN_POSTER;
    if (bId != 0 && bId != GUILD_NO_POSTER_ID) {
        for (GUILDMEMBER_STRUCT* hMember = ptGuild->ptMembers; hMember; hMember = hMember->pNext) {
            if (hMember->bId == bId) {
                szPoster = hMember->szName;
                break;
            }
        }
    }
    const size_t nName = strnlen(szPoster, GUILD_MEMBER_NAME_SIZE - 1);
    memcpy(szName, szPoster, nName);
    szName[nName] = 0;
    /* The text ends at its NUL, at the cursor or after the longest post's
     * characters, whichever comes first. */
    const size_t nStart = static_cast<size_t>(nOffset) + 1;
    const size_t nText = sBoundedLength(ptGuild->abPosts + nStart, static_cast<size_t>(ptGuild->nGuildPostCursor) - nStart,
                                        GUILD_POST_MAX_CHARS);
    memcpy(szText, ptGuild->abPosts + nStart, nText);
    szText[nText] = 0;
    return nOffset + static_cast<int32_t>(nText) + 2;
}

int32_t GuildCopyPosts(GUILD_STRUCT* hGuildData, uint8_t* pbOut) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    memcpy(pbOut, ptGuild->abPosts, static_cast<size_t>(ptGuild->nGuildPostCursor));
    return ptGuild->nGuildPostCursor;
}

/* ---- Members ------------------------------------------------------------------ */

GUILDMEMBER_STRUCT* GuildGetNextMember(GUILD_STRUCT* hGuildData, GUILDMEMBER_STRUCT* hMember) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    // A null member starts the walk at the head. The last member also yields null, so a caller has
    // to stop there or the walk begins again.
    return hMember ? hMember->pNext : ptGuild->ptMembers;
}

GUILDMEMBER_STRUCT* GuildFindMember(GUILD_STRUCT* hGuildData, const char* szName) {
    return sFindByName(sRequireGuild(hGuildData), szName, GUILD_FIND_CHARS);
}

// The name is lent, not copied: ptInfo->szName points into the member and must not be used after
// the member is freed.
void GuildGetMemberInfo(GUILDMEMBER_STRUCT* hMember, GUILDMEMBERINFO_STRUCT* ptInfo) {
    sRequireMember(hMember);
    ptInfo->szName = hMember->szName;
    ptInfo->bId = hMember->bId;
    ptInfo->bInfo = hMember->bInfo;
    ptInfo->wInfo = hMember->wInfo;
    ptInfo->wFlags = hMember->wFlags;
    ptInfo->dwContribution = hMember->dwContribution;
}

// Leaves bId as it was, whatever ptInfo holds. A member has no link to its guild, so no changed
// flag is raised here; GuildSetFlag10 can raise it.
void GuildSetMemberInfo(GUILDMEMBER_STRUCT* hMember, const GUILDMEMBERINFO_STRUCT* ptInfo) {
    sRequireMember(hMember);
    if (ptInfo->szName) {
        /* The name may be the member's own, as GuildGetMemberInfo hands it
         * out: the bytes may overlap. */
        const size_t nName = strnlen(ptInfo->szName, GUILD_MEMBER_INFO_NAME_CHARS + 1);
        // A length of 15 stands for any name that is too long. Such a name leaves the old one in
        // place, while the fields below are still written.
        if (nName <= GUILD_MEMBER_INFO_NAME_CHARS) {
            memmove(hMember->szName, ptInfo->szName, nName + 1);
        }
    }
    hMember->bInfo = ptInfo->bInfo;
    hMember->wInfo = ptInfo->wInfo;
    hMember->wFlags = ptInfo->wFlags;
    hMember->dwContribution = ptInfo->dwContribution;
}

uint32_t GuildGetMemberLow4(GUILDMEMBER_STRUCT* hMember) { return sRequireMember(hMember)->wFlags & GUILD_LOW4_MASK; }

uint32_t GuildGetMemberField5(GUILDMEMBER_STRUCT* hMember) {
    return GuildGetField5FromWord(sRequireMember(hMember)->wFlags);
}

void GuildSetMemberField5(GUILDMEMBER_STRUCT* hMember, int32_t n) {
    sRequireMember(hMember);
    if (n < 0 || n > GUILD_FIELD5_MAX_SET) {
        return;
    }
    // Clears bits 5 to 7 before putting n there and keeps the others. Flags of 0xE3 with n = 2
    // become 0x03, then 0x43.
    hMember->wFlags = static_cast<uint16_t>((hMember->wFlags & ~(GUILD_FIELD5_MASK << GUILD_FIELD5_SHIFT)) |
                                            (n << GUILD_FIELD5_SHIFT));
}

void GuildRemoveMember(GUILD_STRUCT* hGuildData, const char* szName) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    if (!szName) {
        return;
    }
    // phLink points at the pointer that leads to the member, either the list head or a pNext, so
    // the same store unlinks the first member and a later one.
    for (GUILDMEMBER_STRUCT** phLink = &ptGuild->ptMembers; *phLink; phLink = &(*phLink)->pNext) {
        GUILDMEMBER_STRUCT* hMember = *phLink;
        if (sNamesMatch(hMember->szName, szName, GUILD_WHOLE_NAME)) {
            *phLink = hMember->pNext;
            TovikPoolFree(ptGuild->hMemPool, hMember, sgszSourceFile, __LINE__, 0);
            return;
        }
    }
}

// The mask drops the bits above the field: 0x143 >> 5 is 10, and 10 & 7 is 2.
uint32_t GuildGetField5FromWord(uint16_t wFlags) { return (wFlags >> GUILD_FIELD5_SHIFT) & GUILD_FIELD5_MASK; }

/* ---- Flags -------------------------------------------------------------------- */

void GuildSetFlag10(GUILD_STRUCT* hGuildData, int32_t bSet) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    if (bSet) {
        ptGuild->dwFlags |= GUILD_FLAG_CHANGED;
    } else {
        ptGuild->dwFlags &= ~GUILD_FLAG_CHANGED;
    }
}

// Returns the bit itself, 0x10 or 0, so compare with zero and not with 1; GuildTestFlag40 gives
// 0x40 or 0 in the same way.
uint32_t GuildTestFlag10(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwFlags & GUILD_FLAG_CHANGED; }

void GuildSetFlag40(GUILD_STRUCT* hGuildData, int32_t bSet) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    if (bSet) {
        ptGuild->dwFlags |= GUILD_FLAG_40 | GUILD_FLAG_CHANGED;
    } else {
        // Clearing takes the changed flag along, even when another setter raised it: flags of 0x52
        // become 0x02.
        ptGuild->dwFlags &= ~(GUILD_FLAG_40 | GUILD_FLAG_CHANGED);
    }
}

uint32_t GuildTestFlag40(GUILD_STRUCT* hGuildData) { return sRequireGuild(hGuildData)->dwFlags & GUILD_FLAG_40; }

}  // extern "C"
