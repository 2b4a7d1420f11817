/*
 * Keeps a singly linked list of id and type pairs whose record and nodes come from one pool,
 * remembered in the record so that each block is freed to it. Nodes enter at the front and the
 * queries walk from there, so index 0 is the newest match until a sort rearranges the contents.
 * Adding, removing and emptying keep wCount in step with the chain, and packing sends that count
 * ahead of the entries. Unpacking empties the list and rebuilds it through TextAddNode.
 */
#include "Text/Text.h"

#include <string.h>

namespace {

constexpr const char* sgszSourceFile = "Text\\Text";

/* The id/type pairs the sort moves. */
struct TEXT_PAIR {
    uint16_t wId;
    int32_t nType;
};

// Leaves an empty but usable list: TextUnpackList refills it, while TextFreeList goes on to free
// the record too.
void sFreeNodes(TEXTLIST_STRUCT* pTextHead) {
    TEXTNODE_STRUCT* ptNode = pTextHead->ptHead;
    while (ptNode) {
        // The link is read before the free, because the node's memory may not be touched
        // afterwards.
        TEXTNODE_STRUCT* ptNext = ptNode->ptNext;
        TovikPoolFree(pTextHead->hMemPool, ptNode, sgszSourceFile, __LINE__, 0);
        ptNode = ptNext;
    }
    pTextHead->ptHead = nullptr;
    pTextHead->wCount = 0;
}

uint16_t sGetTypeId(TEXTLIST_STRUCT* pTextHead, int32_t nType, int32_t n, uint16_t wNone) {
    TOVIK_ASSERT(pTextHead != NULL);
    /* No node comes before the first: a negative n finds none, and is
     * never counted down past the smallest value. */
    if (n < 0) {
        return wNone;
    }
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext) {
        // The type is tested first, so n drops only on matching nodes. With types 2, 0, 2 and n =
        // 1 for type 2, the first node lowers n to 0, the second is passed over and the third is
        // returned.
        if (ptNode->nType == nType && n-- == 0) {
            return ptNode->wId;
        }
    }
    return wNone;
}

}  // namespace

extern "C" {

TEXTLIST_STRUCT* TextAllocList(HMEMPOOL hMemPool) {
    TEXTLIST_STRUCT* pTextHead = static_cast<TEXTLIST_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(TEXTLIST_STRUCT), sgszSourceFile, __LINE__, 0));
    pTextHead->hMemPool = hMemPool;
    pTextHead->wCount = 0;
    pTextHead->ptHead = nullptr;
    return pTextHead;
}

void TextFreeList(TEXTLIST_STRUCT* pTextHead) {
    if (!pTextHead) {
        return;
    }
    // The nodes go first, since the chain and the pool handle are both read from the record freed
    // next.
    sFreeNodes(pTextHead);
    TovikPoolFree(pTextHead->hMemPool, pTextHead, sgszSourceFile, __LINE__, 0);
}

void TextAddNode(TEXTLIST_STRUCT* pTextHead, uint16_t wId, int32_t nType) {
    TOVIK_ASSERT(pTextHead != NULL);
    TEXTNODE_STRUCT* ptNode = static_cast<TEXTNODE_STRUCT*>(
        TovikPoolAlloc(pTextHead->hMemPool, sizeof(TEXTNODE_STRUCT), sgszSourceFile, __LINE__, 0));
    ptNode->wId = wId;
    ptNode->nType = nType;
    ptNode->ptNext = pTextHead->ptHead;
    pTextHead->ptHead = ptNode;
    ++pTextHead->wCount;
}

void TextRemoveNode(TEXTLIST_STRUCT* pTextHead, uint16_t wId) {
    TOVIK_ASSERT(pTextHead != NULL);
    // pptLink is the address of the link leading to the current node, either ptHead or the
    // previous node's ptNext, so removing the first node needs no special case.
    for (TEXTNODE_STRUCT** pptLink = &pTextHead->ptHead; *pptLink; pptLink = &(*pptLink)->ptNext) {
        TEXTNODE_STRUCT* ptNode = *pptLink;
        if (ptNode->wId == wId) {
            *pptLink = ptNode->ptNext;
            TovikPoolFree(pTextHead->hMemPool, ptNode, sgszSourceFile, __LINE__, 0);
            --pTextHead->wCount;
            return;
        }
    }
}

int32_t TextCountType2(TEXTLIST_STRUCT* pTextHead) {
    TOVIK_ASSERT(pTextHead != NULL);
    int32_t nCount = 0;
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext) {
        nCount += ptNode->nType == 2;
    }
    return nCount;
}

uint16_t TextGetType2Id(TEXTLIST_STRUCT* pTextHead, int32_t n) { return sGetTypeId(pTextHead, 2, n, TEXT_NO_TYPE2_ID); }

uint16_t TextGetType0Id(TEXTLIST_STRUCT* pTextHead, int32_t n) { return sGetTypeId(pTextHead, 0, n, TEXT_NO_ID); }

uint16_t TextGetType1Id(TEXTLIST_STRUCT* pTextHead, int32_t n) { return sGetTypeId(pTextHead, 1, n, TEXT_NO_ID); }

void TextPackList(TEXTLIST_STRUCT* pTextHead, TEXTLISTMSG_STRUCT* pMsgList) {
    TOVIK_ASSERT(pTextHead != NULL);
    TOVIK_ASSERT(pMsgList != NULL);
    // Clears the zero bytes and the unused entries, which the loop below does not write.
    memset(pMsgList, 0, sizeof(*pMsgList));
    pMsgList->bCount = static_cast<uint8_t>(pTextHead->wCount & 0xFF);
    int32_t Offset = 0;
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext, ++Offset) {
        // Tested before the entry is written, so a ninth node (Offset 8) stops here and not past
        // the array.
        TOVIK_ASSERT(Offset < MAX_TEXT_LIST_NODES);
        TEXTLISTMSG_ENTRY_STRUCT& tEntry = pMsgList->atEntries[Offset];
        tEntry.bType = static_cast<uint8_t>(ptNode->nType);
        // The id is split by value, low byte first, whatever the host's byte order: 0x1234 is
        // stored as 0x34, 0x12.
        tEntry.abId[0] = static_cast<uint8_t>(ptNode->wId & 0xFF);
        tEntry.abId[1] = static_cast<uint8_t>(ptNode->wId >> 8);
    }
}

void TextUnpackList(TEXTLIST_STRUCT* pTextHead, const TEXTLISTMSG_STRUCT* pMsgList) {
    TOVIK_ASSERT(pTextHead != NULL);
    TOVIK_ASSERT(pMsgList != NULL);
    sFreeNodes(pTextHead);
    TOVIK_ASSERT(pMsgList->bCount <= MAX_TEXT_LIST_NODES);
    for (int32_t i = 0; i < pMsgList->bCount; ++i) {
        const TEXTLISTMSG_ENTRY_STRUCT& tEntry = pMsgList->atEntries[i];
        TextAddNode(pTextHead, static_cast<uint16_t>(tEntry.abId[0] | (tEntry.abId[1] << 8)), tEntry.bType);
    }
}

void TextSortList(TEXTLIST_STRUCT* pTextHead) {
    TOVIK_ASSERT(pTextHead != NULL);
    // No node or a single one is already in order, and needs no scratch array.
    if (!pTextHead->ptHead || !pTextHead->ptHead->ptNext) {
        return;
    }
    uint32_t nNodes = 0;
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext) {
        ++nNodes;
    }
    TEXT_PAIR* ptPairs = static_cast<TEXT_PAIR*>(
        TovikPoolAlloc(pTextHead->hMemPool, nNodes * sizeof(TEXT_PAIR), sgszSourceFile, __LINE__, 0));
    uint32_t n = 0;
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext) {
        ptPairs[n++] = {ptNode->wId, ptNode->nType};
    }
    /* Insertion sort: a pair moves down only past larger ids, so equal ids
     * keep their order. */
    for (uint32_t i = 1; i < nNodes; ++i) {
        // Copied out because the shift overwrites slot i. With ids 5, 9, 3 and i = 2, 9 and then 5
        // move up one slot and 3 lands in slot 0.
        const TEXT_PAIR tPair = ptPairs[i];
        uint32_t j = i;
        while (j > 0 && ptPairs[j - 1].wId > tPair.wId) {
            ptPairs[j] = ptPairs[j - 1];
            --j;
        }
        ptPairs[j] = tPair;
    }
    n = 0;
    // Only the contents are written back; the links and wCount stay as they were, so a node
    // pointer held across the sort may now carry another id and type.
    for (TEXTNODE_STRUCT* ptNode = pTextHead->ptHead; ptNode; ptNode = ptNode->ptNext, ++n) {
        ptNode->wId = ptPairs[n].wId;
        ptNode->nType = ptPairs[n].nType;
    }
    TovikPoolFree(pTextHead->hMemPool, ptPairs, sgszSourceFile, __LINE__, 0);
}

}  // extern "C"
