/*
 * Turns a line of chat text into one pool block that also carries its timing, a type byte and a
 * host value. ChatCreateMessage cuts the text and works out the times, and the other calls then
 * read or change that block until ChatFreeMessage gives it back.
 */
#include "Chat/Chat.h"

#include <string.h>

namespace {

constexpr const char* sgszSourceFile = "Chat\\Chat";

}  // namespace

extern "C" {

CHATMSG_STRUCT* ChatCreateMessage(HMEMPOOL hMemPool, const char* szText, uint32_t dwNow) {
    /* A null text counts as empty rather than being read. */
    const size_t InputLen = szText ? strlen(szText) : 0;
    TOVIK_ASSERT(InputLen != 0);
    const uint32_t nLength = InputLen > CHAT_MAX_CHARS ? CHAT_MAX_CHARS : static_cast<uint32_t>(InputLen);
    CHATMSG_STRUCT* ptMessage = static_cast<CHATMSG_STRUCT*>(
        TovikPoolAlloc(hMemPool, sizeof(CHATMSG_STRUCT), sgszSourceFile, __LINE__, 0));
    // Clearing the block leaves the type byte at 0 until ChatSetType is called.
    memset(ptMessage, 0, sizeof(*ptMessage));
    // The time counts the characters kept, not those passed in: 2 give 2 * 8 + 125 = 141, and 254
    // or more give 2157.
    ptMessage->dwDuration = nLength * CHAT_TIME_PER_CHAR + CHAT_TIME_BASE;
    ptMessage->dwEndTime = dwNow + ptMessage->dwDuration;
    ptMessage->dwParam = 0;
    memcpy(ptMessage->szText, szText, nLength);
    ptMessage->szText[nLength] = 0;
    return ptMessage;
}

void ChatFreeMessage(HMEMPOOL hMemPool, CHATMSG_STRUCT* ptMessage) {
    if (ptMessage) {
        TovikPoolFree(hMemPool, ptMessage, sgszSourceFile, __LINE__, 0);
    }
}

uint32_t ChatGetDuration(CHATMSG_STRUCT* ptMessage) { return ptMessage->dwDuration; }

uint32_t ChatGetEndTime(CHATMSG_STRUCT* ptMessage) { return ptMessage->dwEndTime; }

void ChatGetText(CHATMSG_STRUCT* ptMessage, char* szOut) {
    // The bound keeps the copy to 254 characters and a terminator.
    const size_t nLength = strnlen(ptMessage->szText, CHAT_MAX_CHARS);
    memcpy(szOut, ptMessage->szText, nLength);
    szOut[nLength] = 0;
}

uint32_t ChatGetParam(CHATMSG_STRUCT* ptMessage) { return ptMessage->dwParam; }

void ChatSetParam(CHATMSG_STRUCT* ptMessage, uint32_t dwParam) { ptMessage->dwParam = dwParam; }

uint8_t ChatGetType(CHATMSG_STRUCT* ptMessage) { return ptMessage->bType; }

void ChatSetType(CHATMSG_STRUCT* ptMessage, uint8_t bType) { ptMessage->bType = bType; }

}  // extern "C"
