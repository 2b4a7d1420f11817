/* The guild's wire forms: the save record and the roster received in
 * chunks and packed, and the post buffer received in chunks. */
#include <string.h>

#include "Guilds/Guilds.h"
#include "Guilds/GuildsInternal.h"
#include "ITEMS/SaveLoad.h"

namespace {

// Converts guild data between its wire bytes, low byte first, and the guild record. Chunks of a
// save record or roster gather in a pool buffer through sReceiveChunk, and the chunk that
// completes the total hands that buffer to sUnpackSaveData or sUnpackRoster. Both test the sizes
// before they change the guild, so a refused record leaves it as it was. Posts take another path:
// their chunks go straight into the guild's own post array, and the cursor is set once the last
// one is in. The pack functions write the fixed fields and the roster entries back into a caller's
// buffer.
constexpr const char* sgszSourceFile = "Guilds";

/* Offsets of the save record. */
constexpr size_t GUILD_SAVE_SIZE_AT = 0;
constexpr size_t GUILD_SAVE_MAGIC1_AT = 2;
constexpr size_t GUILD_SAVE_MAGIC2_AT = 4;
constexpr size_t GUILD_SAVE_VERSION_AT = 6;
constexpr size_t GUILD_SAVE_TAG_AT = 10;
constexpr size_t GUILD_SAVE_NAME_AT = GUILD_SAVE_TAG_AT + GUILD_TAG_CHARS;
constexpr size_t GUILD_SAVE_TEXT1_AT = GUILD_SAVE_NAME_AT + GUILD_NAME_CHARS;
constexpr size_t GUILD_SAVE_TEXT2_AT = GUILD_SAVE_TEXT1_AT + GUILD_TEXT1_CHARS;
constexpr size_t GUILD_SAVE_MEMBERS_AT = GUILD_SAVE_TEXT2_AT + GUILD_TEXT2_CHARS;
constexpr size_t GUILD_SAVE_TRIPLE_AT = GUILD_SAVE_MEMBERS_AT + 1;
constexpr size_t GUILD_SAVE_EXTRA_AT = GUILD_SAVE_TRIPLE_AT + 3;
constexpr size_t GUILD_SAVE_LEVEL_AT = GUILD_SAVE_EXTRA_AT + 1;
constexpr size_t GUILD_SAVE_FLAGS_AT = GUILD_SAVE_LEVEL_AT + 2;
constexpr size_t GUILD_SAVE_AMOUNT_AT = GUILD_SAVE_FLAGS_AT + 4;
constexpr size_t GUILD_SAVE_POINTS_AT = GUILD_SAVE_AMOUNT_AT + 8;
// Each offset is the one before plus that field's width, so a changed width moves the later
// fields. Counting back from 541, qwPoints sits at 533, qwAmount at 525, dwFlags at 521, wLevel at
// 519, bExtra at 518, abTriple at 515 and bMembers at 514.
static_assert(GUILD_SAVE_POINTS_AT + 8 == GUILD_SAVE_RECORD_SIZE, "the fixed part is 541 bytes");
constexpr uint16_t GUILD_SAVE_MAGIC = 666;
constexpr uint32_t GUILD_SAVE_VERSION = 1;

/* Offsets of a roster entry. */
constexpr size_t GUILD_ROSTER_SIZE_AT = 0;
constexpr size_t GUILD_ROSTER_COUNT_AT = 2;
constexpr size_t GUILD_ENTRY_ID_AT = GUILD_ROSTER_NAME_BYTES;
constexpr size_t GUILD_ENTRY_INFO_AT = GUILD_ENTRY_ID_AT + 1;
constexpr size_t GUILD_ENTRY_WINFO_AT = GUILD_ENTRY_INFO_AT + 1;
constexpr size_t GUILD_ENTRY_FLAGS_AT = GUILD_ENTRY_WINFO_AT + 2;
constexpr size_t GUILD_ENTRY_CONTRIBUTION_AT = GUILD_ENTRY_FLAGS_AT + 2;
// Counting back from 22, dwContribution sits at 18, wFlags at 16, wInfo at 14, bInfo at 13 and bId
// at 12, which leaves 12 bytes for the packed name.
static_assert(GUILD_ENTRY_CONTRIBUTION_AT + 4 == GUILD_ROSTER_ENTRY_SIZE, "an entry is 22 bytes");

/* The module's one text packer for member names, made on first use. The
 * host calls the module from one thread, so no lock guards it. */
constexpr const char* GUILD_NAME_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Six bits give 64 codes, enough for the 62 letters and digits of the alphabet. The 12 name bytes
// of an entry hold 96 bits, room for 16 such codes.
constexpr uint32_t GUILD_NAME_BITS = 6;
TOVIK_TEXTCODEC_STRUCT sgtNameCodec;
bool sgbNameCodecMade = false;

// Packing and unpacking must share one bit width and alphabet, or names would not survive the
// round trip; both get the codec from here.
const TOVIK_TEXTCODEC_STRUCT* sNameCodec() {
    if (!sgbNameCodecMade) {
        TovikTextCodecInit(&sgtNameCodec, GUILD_NAME_BITS, GUILD_NAME_ALPHABET);
        sgbNameCodecMade = true;
    }
    return &sgtNameCodec;
}

// Joins the bytes low first, whatever the host's byte order: 0x9A 0x02 gives 0x029A, which is 666.
uint16_t sGetWord(const uint8_t* pb) { return static_cast<uint16_t>(pb[0] | (pb[1] << 8)); }

// The bytes are widened before the shift, since a top byte of 0x80 or more shifted by 24 as a
// signed int would reach the sign bit.
uint32_t sGetDword(const uint8_t* pb) {
    return static_cast<uint32_t>(pb[0]) | (static_cast<uint32_t>(pb[1]) << 8) | (static_cast<uint32_t>(pb[2]) << 16) |
           (static_cast<uint32_t>(pb[3]) << 24);
}

uint64_t sGetQword(const uint8_t* pb) { return sGetDword(pb) | (static_cast<uint64_t>(sGetDword(pb + 4)) << 32); }

void sPutWord(uint8_t* pb, uint16_t w) {
    pb[0] = static_cast<uint8_t>(w);
    pb[1] = static_cast<uint8_t>(w >> 8);
}

void sPutDword(uint8_t* pb, uint32_t dw) {
    for (int i = 0; i < 4; ++i) {
        pb[i] = static_cast<uint8_t>(dw >> (8 * i));
    }
}

void sPutQword(uint8_t* pb, uint64_t qw) {
    sPutDword(pb, static_cast<uint32_t>(qw));
    sPutDword(pb + 4, static_cast<uint32_t>(qw >> 32));
}

/* One of the two chunked receptions. */
struct RECEPTION {
    // The three pointers lead to fields of the guild itself, so the state of a reception outlives
    // the call that builds this struct. The buffer comes from the guild's pool.
    uint8_t** ppbBuffer;
    uint16_t* pwFill;
    uint16_t* pwTotal;
    // Smallest total accepted, so that the unpack function can read the fixed part without
    // checking its length.
    uint16_t wMinTotal;
    const char* szMinCheck; /* the warning's text */
};

// Serves both to finish a reception and to drop an unfinished one; with no buffer and a total of
// 0, the next chunk starts afresh.
void sEndReception(GUILD_STRUCT* ptGuild, const RECEPTION& tReception) {
    if (*tReception.ppbBuffer) {
        TovikPoolFree(ptGuild->hMemPool, *tReception.ppbBuffer, sgszSourceFile, __LINE__, 0);
    }
    *tReception.ppbBuffer = nullptr;
    *tReception.pwFill = 0;
    *tReception.pwTotal = 0;
}

/* Takes one chunk. 1 while the reception goes on; at its end the result
 * of pfnUnpack, which reads the whole buffer. */
int32_t sReceiveChunk(GUILD_STRUCT* ptGuild, const RECEPTION& tReception, uint16_t wChunkSize, uint16_t wOffset,
                      uint16_t wTotalSize, const uint8_t* pbBytes, int32_t (*pfnUnpack)(GUILD_STRUCT*, const uint8_t*, uint16_t)) {
    if (wTotalSize == 0 || wChunkSize == 0) {
        return 0;
    }
    if (!TOVIK_WARN_TEXT(wTotalSize >= tReception.wMinTotal, tReception.szMinCheck)) {
        return 0;
    }
    // A new total, offset 0 or a missing buffer begins a new reception. Another chunk is appended
    // at the current fill, whatever its non-zero offset says, so chunks have to arrive in order.
    const bool bStartOver = *tReception.pwTotal != wTotalSize || wOffset == 0 || !*tReception.ppbBuffer;
    // Kept in 32 bits so that the sum below cannot wrap: a fill of 65000 plus a chunk of 1000 is
    // 66000 and is refused, where a 16-bit sum would give 464.
    const uint32_t nFill = bStartOver ? 0u : *tReception.pwFill;
    /* Checked before the held buffer goes, so a refused chunk changes nothing. */
    if (!TOVIK_WARN_TEXT(nFill + wChunkSize <= wTotalSize, "wFill + wChunkSize <= wTotalSize")) {
        return 0;
    }
    if (bStartOver) {
        sEndReception(ptGuild, tReception);
        *tReception.ppbBuffer =
            static_cast<uint8_t*>(TovikPoolAlloc(ptGuild->hMemPool, wTotalSize, sgszSourceFile, __LINE__, 0));
        if (!*tReception.ppbBuffer) {
            return 0;
        }
        *tReception.pwTotal = wTotalSize;
    }
    // With a total of 1000 and chunks of 400, 400 and 200, the copies land at 0, 400 and 800, and
    // the third one goes on to the unpacking.
    memcpy(*tReception.ppbBuffer + nFill, pbBytes, wChunkSize);
    *tReception.pwFill = static_cast<uint16_t>(nFill + wChunkSize);
    if (*tReception.pwFill < *tReception.pwTotal) {
        return 1;
    }
    const int32_t nResult = pfnUnpack(ptGuild, *tReception.ppbBuffer, *tReception.pwTotal);
    // The buffer goes whether or not the unpacking succeeded, so a refused record must be sent
    // again from its start. It has to stay until here because pfnUnpack reads from it.
    sEndReception(ptGuild, tReception);
    return nResult;
}

/* A block from offset *pnAt: when more than 2 bytes remain and they hold
 * its count and records. Sets *pnSize (0: absent). */
bool sFindBlock(const uint8_t* pbRecord, size_t nTotal, size_t nAt, size_t* pnSize) {
    *pnSize = 0;
    // nAt must not exceed nTotal, or this unsigned difference would wrap; the first call keeps to
    // this because sReceiveChunk refuses a total under GUILD_SAVE_RECORD_SIZE. A remainder of
    // exactly 2 bytes counts as no block.
    if (nTotal - nAt <= 2) {
        return false;
    }
    // The size covers the count word too: a count of 3 gives 2 bytes plus three records. A count
    // of 0 with more bytes after it is a present block of 2 bytes.
    const size_t nSize = 2 + static_cast<size_t>(sGetWord(pbRecord + nAt)) * GUILD_BLOCK_RECORD_SIZE;
    if (nSize > nTotal - nAt) {
        return false;
    }
    *pnSize = nSize;
    return true;
}

/* A new block holding the bytes; null when the pool gives none. */
uint8_t* sCopyBlock(GUILD_STRUCT* ptGuild, const uint8_t* pbFrom, size_t nSize) {
    uint8_t* pbBlock = static_cast<uint8_t*>(TovikPoolAlloc(ptGuild->hMemPool, nSize, sgszSourceFile, __LINE__, 0));
    if (pbBlock) {
        memcpy(pbBlock, pbFrom, nSize);
    }
    return pbBlock;
}

// The wire field need not end in a NUL, so szField must have room for nChars + 1 characters.
void sCopyText(char* szField, const uint8_t* pbFrom, size_t nChars) {
    memcpy(szField, pbFrom, nChars);
    szField[nChars] = 0;
}

int32_t sUnpackSaveData(GUILD_STRUCT* ptGuild, const uint8_t* pbRecord, uint16_t wTotal) {
    TOVIK_ASSERT(ptGuild->pbSaveData);
    const size_t nTotal = wTotal;
    /* Find the optional parts first: a bad post part refuses the record
     * before anything of the guild changes. */
    size_t nBlock1 = 0, nBlock2 = 0, nPosts = 0;
    bool bPosts = false;
    size_t nAt = GUILD_SAVE_RECORD_SIZE;
    // The parts carry no tags and are told apart by order alone, so once one is absent the later
    // ones cannot be located and count as absent too.
    if (sFindBlock(pbRecord, nTotal, nAt, &nBlock1)) {
        nAt += nBlock1;
        if (sFindBlock(pbRecord, nTotal, nAt, &nBlock2)) {
            nAt += nBlock2;
            // A post length larger than what remains makes the post part absent; with a smaller
            // one the bytes after the posts are ignored.
            if (nTotal - nAt > 2 && sGetWord(pbRecord + nAt) <= nTotal - nAt - 2) {
                bPosts = true;
                nPosts = sGetWord(pbRecord + nAt);
                nAt += 2;
            }
        }
    }
    if (bPosts) {
        const size_t wPostLength = nPosts;
        if (!TOVIK_WARN(wPostLength <= GUILD_POST_BUFFER_SIZE) ||
            !TOVIK_WARN_TEXT(GuildsIsPostRun(pbRecord + nAt, nPosts), "GuildsIsPostRun(pbPosts, wPostLength)")) {
            return 0;
        }
    }

    sCopyText(ptGuild->szTag, pbRecord + GUILD_SAVE_TAG_AT, GUILD_TAG_CHARS);
    sCopyText(ptGuild->szName, pbRecord + GUILD_SAVE_NAME_AT, GUILD_NAME_CHARS);
    sCopyText(ptGuild->szText1, pbRecord + GUILD_SAVE_TEXT1_AT, GUILD_TEXT1_CHARS);
    sCopyText(ptGuild->szText2, pbRecord + GUILD_SAVE_TEXT2_AT, GUILD_TEXT2_CHARS);
    // This sets the count alone; the member list is left as it is here and is rebuilt by
    // sUnpackRoster.
    ptGuild->bMembers = pbRecord[GUILD_SAVE_MEMBERS_AT];
    memcpy(ptGuild->abTriple, pbRecord + GUILD_SAVE_TRIPLE_AT, 3);
    ptGuild->bExtra = pbRecord[GUILD_SAVE_EXTRA_AT];
    ptGuild->wLevel = sGetWord(pbRecord + GUILD_SAVE_LEVEL_AT);
    ptGuild->dwFlags = sGetDword(pbRecord + GUILD_SAVE_FLAGS_AT);
    ptGuild->qwAmount = sGetQword(pbRecord + GUILD_SAVE_AMOUNT_AT);
    ptGuild->qwPoints = sGetQword(pbRecord + GUILD_SAVE_POINTS_AT);
    ptGuild->bLoaded = 1;
    GuildSetFlag40(ptGuild, 0);

    // The old blocks go even when the record carries none, so the guild never keeps a block from
    // an earlier record.
    GuildsFreeBlock(ptGuild, &ptGuild->pbBlock1, &ptGuild->wBlock1Size);
    GuildsFreeBlock(ptGuild, &ptGuild->pbBlock2, &ptGuild->wBlock2Size);
    nAt = GUILD_SAVE_RECORD_SIZE;
    if (nBlock1) {
        ptGuild->pbBlock1 = sCopyBlock(ptGuild, pbRecord + nAt, nBlock1);
        if (!ptGuild->pbBlock1) {
            return 1; /* no memory for it: it stays absent, and so do the parts after it */
        }
        ptGuild->wBlock1Size = static_cast<uint16_t>(nBlock1);
        nAt += nBlock1;
    }
    if (nBlock2) {
        ptGuild->pbBlock2 = sCopyBlock(ptGuild, pbRecord + nAt, nBlock2);
        if (!ptGuild->pbBlock2) {
            return 1;
        }
        ptGuild->wBlock2Size = static_cast<uint16_t>(nBlock2);
        nAt += nBlock2;
    }
    if (bPosts) {
        memcpy(ptGuild->abPosts, pbRecord + nAt + 2, nPosts);
        // The cursor marks the end of the post bytes. A record without a post part leaves the old
        // posts and cursor in place.
        ptGuild->nGuildPostCursor = static_cast<int32_t>(nPosts);
    }
    return 1;
}

int32_t sUnpackRoster(GUILD_STRUCT* ptGuild, const uint8_t* pbRecord, uint16_t wTotal) {
    const uint8_t bMembers = pbRecord[GUILD_ROSTER_COUNT_AT];
    TOVIK_ASSERT_TEXT(bMembers <= MAX_GUILD_MEMBERS, "ptGR->bMembers <= MAX_GUILD_MEMBERS");
    /* Checked before the members go, so a short roster changes nothing. */
    const uint16_t wRosterTotal = wTotal;
    // For a count of 10 the total must reach the header plus 220 bytes; extra bytes at the end are
    // accepted.
    if (!TOVIK_WARN_TEXT(wRosterTotal >= GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * bMembers,
                         "wRosterTotal >= GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * bMembers")) {
        return 0;
    }
    GuildsFreeMembers(ptGuild);
    ptGuild->bMembers = bMembers;
    const TOVIK_TEXTCODEC_STRUCT* ptCodec = sNameCodec();
    for (uint32_t k = 0; k < bMembers; ++k) {
        const uint8_t* pbEntry = pbRecord + GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * k;
        char szName[GUILD_MEMBER_NAME_SIZE + 1] = {};
        TovikTextUnpack(ptCodec, szName, pbEntry, GUILD_ROSTER_NAME_BYTES, GUILD_MEMBER_NAME_SIZE);
        GUILDMEMBER_STRUCT* hMember = static_cast<GUILDMEMBER_STRUCT*>(
            TovikPoolAlloc(ptGuild->hMemPool, sizeof(GUILDMEMBER_STRUCT), sgszSourceFile, __LINE__, 0));
        if (!hMember) {
            // A member that gets no memory is left out while bMembers keeps the roster's count, so
            // the list can be shorter than bMembers; GuildPackRoster allows for that.
            continue;
        }
        memset(hMember, 0, sizeof(*hMember));
        memcpy(hMember->szName, szName, GUILD_MEMBER_NAME_SIZE - 1);
        hMember->szName[GUILD_MEMBER_NAME_SIZE - 1] = 0;
        hMember->bId = pbEntry[GUILD_ENTRY_ID_AT];
        hMember->bInfo = pbEntry[GUILD_ENTRY_INFO_AT];
        hMember->wInfo = sGetWord(pbEntry + GUILD_ENTRY_WINFO_AT);
        hMember->wFlags = sGetWord(pbEntry + GUILD_ENTRY_FLAGS_AT);
        hMember->dwContribution = sGetDword(pbEntry + GUILD_ENTRY_CONTRIBUTION_AT);
        // Inserting at the head reverses the order: entries A, B, C end up listed as C, B, A.
        hMember->pNext = ptGuild->ptMembers;
        ptGuild->ptMembers = hMember;
    }
    return 1;
}

GUILD_STRUCT* sRequireGuild(GUILD_STRUCT* hGuildData) {
    TOVIK_ASSERT(hGuildData);
    return hGuildData;
}

}  // namespace

extern "C" {

int32_t GuildReceiveSaveData(GUILD_STRUCT* hGuildData, uint32_t /*dwUnused*/, uint16_t wChunkSize, uint16_t wOffset,
                             uint16_t wTotalSize, const uint8_t* pbBytes) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    const RECEPTION tReception = {&ptGuild->pbSaveData, &ptGuild->wSaveDataFill, &ptGuild->wSaveDataTotal,
                                  GUILD_SAVE_RECORD_SIZE, "wTotalSize >= GUILD_SAVE_RECORD_SIZE"};
    return sReceiveChunk(ptGuild, tReception, wChunkSize, wOffset, wTotalSize, pbBytes, sUnpackSaveData);
}

int32_t GuildReceiveRoster(GUILD_STRUCT* hGuildData, uint32_t /*dwUnused*/, uint16_t wChunkSize, uint16_t wOffset,
                           uint16_t wTotalSize, const uint8_t* pbBytes) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    const RECEPTION tReception = {&ptGuild->pbRoster, &ptGuild->wRosterFill, &ptGuild->wRosterTotal,
                                  GUILD_ROSTER_HEADER_SIZE, "wTotalSize >= GUILD_ROSTER_HEADER_SIZE"};
    return sReceiveChunk(ptGuild, tReception, wChunkSize, wOffset, wTotalSize, pbBytes, sUnpackRoster);
}

// pbOut needs GUILD_SAVE_RECORD_SIZE bytes, plus GUILD_ITEM_LIST_ROOM for each of the two lists
// when bWithItems is set; no size is passed in to check this. Blocks and posts are not written.
uint32_t GuildPackSaveData(GUILD_STRUCT* hGuildData, uint8_t* pbOut, uint32_t /*dwUnused*/, int32_t bWithItems) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    memset(pbOut, 0, GUILD_SAVE_RECORD_SIZE);
    sPutWord(pbOut + GUILD_SAVE_MAGIC1_AT, GUILD_SAVE_MAGIC);
    sPutWord(pbOut + GUILD_SAVE_MAGIC2_AT, GUILD_SAVE_MAGIC);
    sPutDword(pbOut + GUILD_SAVE_VERSION_AT, GUILD_SAVE_VERSION);
    memcpy(pbOut + GUILD_SAVE_TAG_AT, ptGuild->szTag, GUILD_TAG_CHARS);
    memcpy(pbOut + GUILD_SAVE_NAME_AT, ptGuild->szName, GUILD_NAME_CHARS);
    memcpy(pbOut + GUILD_SAVE_TEXT1_AT, ptGuild->szText1, GUILD_TEXT1_CHARS);
    memcpy(pbOut + GUILD_SAVE_TEXT2_AT, ptGuild->szText2, GUILD_TEXT2_CHARS);
    pbOut[GUILD_SAVE_MEMBERS_AT] = ptGuild->bMembers;
    memcpy(pbOut + GUILD_SAVE_TRIPLE_AT, ptGuild->abTriple, 3);
    pbOut[GUILD_SAVE_EXTRA_AT] = ptGuild->bExtra;
    sPutWord(pbOut + GUILD_SAVE_LEVEL_AT, ptGuild->wLevel);
    sPutDword(pbOut + GUILD_SAVE_FLAGS_AT, ptGuild->dwFlags);
    sPutQword(pbOut + GUILD_SAVE_AMOUNT_AT, ptGuild->qwAmount);
    sPutQword(pbOut + GUILD_SAVE_POINTS_AT, ptGuild->qwPoints);
    uint32_t nSize = GUILD_SAVE_RECORD_SIZE;
    if (bWithItems) {
        // The second list starts right where the first ended, not at a fixed offset, and the size
        // word is written after both because they decide it.
        nSize += SaveLoadWriteItemList(ptGuild->ptInventory1, pbOut + nSize, GUILD_ITEM_LIST_ROOM, 0);
        nSize += SaveLoadWriteItemList(ptGuild->ptInventory2, pbOut + nSize, GUILD_ITEM_LIST_ROOM, 0);
    }
    sPutWord(pbOut + GUILD_SAVE_SIZE_AT, static_cast<uint16_t>(nSize));
    return nSize;
}

uint32_t GuildPackRoster(GUILD_STRUCT* hGuildData, uint8_t* pbOut, int32_t nSize) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    const TOVIK_TEXTCODEC_STRUCT* ptCodec = sNameCodec();
    /* The entries written: the listed members, at most bMembers of them. The
     * size and count say what is written, also when members were removed. */
    uint32_t nEntries = 0;
    for (GUILDMEMBER_STRUCT* hMember = ptGuild->ptMembers; hMember && nEntries < ptGuild->bMembers;
         hMember = hMember->pNext) {
        ++nEntries;
    }
    const uint32_t nRecord = GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * nEntries;
    // The sign is tested first, because a negative size cast to unsigned would look huge. When 0
    // is returned, nothing has been written to pbOut.
    if (nSize < 0 || nRecord > static_cast<uint32_t>(nSize)) {
        return 0;
    }
    sPutWord(pbOut + GUILD_ROSTER_SIZE_AT, static_cast<uint16_t>(nRecord));
    pbOut[GUILD_ROSTER_COUNT_AT] = static_cast<uint8_t>(nEntries);
    GUILDMEMBER_STRUCT* hMember = ptGuild->ptMembers;
    for (uint32_t k = 0; k < nEntries; ++k, hMember = hMember->pNext) {
        uint8_t* pbEntry = pbOut + GUILD_ROSTER_HEADER_SIZE + GUILD_ROSTER_ENTRY_SIZE * k;
        TovikTextPack(ptCodec, hMember->szName, pbEntry, GUILD_ROSTER_NAME_BYTES, 0);
        pbEntry[GUILD_ENTRY_ID_AT] = hMember->bId;
        pbEntry[GUILD_ENTRY_INFO_AT] = hMember->bInfo;
        sPutWord(pbEntry + GUILD_ENTRY_WINFO_AT, hMember->wInfo);
        sPutWord(pbEntry + GUILD_ENTRY_FLAGS_AT, hMember->wFlags);
        sPutDword(pbEntry + GUILD_ENTRY_CONTRIBUTION_AT, hMember->dwContribution);
    }
    return nRecord;
}

void GuildReceivePosts(GUILD_STRUCT* hGuildData, uint16_t wChunkSize, uint16_t wOffset, uint16_t wTotalSize,
                       const uint8_t* pbBytes) {
    GUILD_STRUCT* ptGuild = sRequireGuild(hGuildData);
    TOVIK_ASSERT(wTotalSize <= GUILD_POST_BUFFER_SIZE);
    const bool bStartOver = ptGuild->wPostTotal == 0 || ptGuild->wPostTotal != wTotalSize;
    const uint32_t nFill = bStartOver ? 0u : ptGuild->wPostFill;
    /* Checked before the start-over, so a refused chunk changes nothing. */
    if (wOffset == nFill && !TOVIK_WARN(wOffset + wChunkSize <= wTotalSize)) {
        return;
    }
    if (bStartOver) {
        ptGuild->wPostFill = 0;
        ptGuild->wPostTotal = wTotalSize;
        // From here the cursor says there are no posts until the whole buffer is in, so it does
        // not cover half-received ones.
        ptGuild->nGuildPostCursor = 0;
    }
    if (wOffset != ptGuild->wPostFill) {
        return;
    }
    if (wChunkSize) {
        memcpy(ptGuild->abPosts + wOffset, pbBytes, wChunkSize);
    }
    ptGuild->wPostFill = static_cast<uint16_t>(ptGuild->wPostFill + wChunkSize);
    // With a total of 300 in chunks of 200 and 100, the cursor is 0 after the first and 300 after
    // the second. A total of 0 with an empty chunk at offset 0 completes at once and leaves the
    // cursor at 0.
    if (ptGuild->wPostFill == ptGuild->wPostTotal) {
        ptGuild->nGuildPostCursor = ptGuild->wPostTotal;
    }
}

}  // extern "C"
