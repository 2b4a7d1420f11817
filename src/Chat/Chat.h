/*
 * Chat messages: one line of chat text (at most 254 characters) with its
 * display duration, 8 time units a character and 125 more, and its end
 * time, in the units of the time the host passes; and a byte and a 32-bit
 * value the host keeps with it.
 */
#ifndef QUORL_CHAT_CHAT_H
#define QUORL_CHAT_CHAT_H

#include <stdint.h>

#include "Platform/Tovik.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CHAT_TEXT_SIZE 256
#define CHAT_MAX_CHARS 254
#define CHAT_TIME_PER_CHAR 8
#define CHAT_TIME_BASE 125

typedef struct CHATMSG_STRUCT {
    uint32_t dwDuration;
    uint32_t dwEndTime;
    uint8_t bType;
    uint32_t dwParam;
    char szText[CHAT_TEXT_SIZE];
} CHATMSG_STRUCT;

/* A new message keeping the first 254 characters of szText; an empty (or
 * null) text is fatal ("InputLen != 0"). */
CHATMSG_STRUCT* ChatCreateMessage(HMEMPOOL hMemPool, const char* szText, uint32_t dwNow);
/* Nothing for a null message. */
void ChatFreeMessage(HMEMPOOL hMemPool, CHATMSG_STRUCT* ptMessage);
uint32_t ChatGetDuration(CHATMSG_STRUCT* ptMessage);
uint32_t ChatGetEndTime(CHATMSG_STRUCT* ptMessage);
/* Copies the text and its terminator: szOut needs 255 bytes. */
void ChatGetText(CHATMSG_STRUCT* ptMessage, char* szOut);
uint32_t ChatGetParam(CHATMSG_STRUCT* ptMessage);
void ChatSetParam(CHATMSG_STRUCT* ptMessage, uint32_t dwParam);
uint8_t ChatGetType(CHATMSG_STRUCT* ptMessage);
void ChatSetType(CHATMSG_STRUCT* ptMessage, uint8_t bType);

#ifdef __cplusplus
}
#endif

#endif
