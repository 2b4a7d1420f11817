/*
 * Packing a save record into its 200 bits and reading it back. Fields go
 * through the platform's bit buffer, each as its low bits, lowest bit
 * first; the two forms differ in which fields they carry.
 */
#include <cstring>

#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

// Turns an ITEMSAVE_STRUCT into 25 packed bytes and back. The flag word goes first in both forms,
// because its ITEMFLAG_NAMED_SAVE bit tells SaveLoadReadItem which layout follows. The stream has
// no tags or lengths, so each reader must take the fields in the order and widths its writer used:
// sPackNormal pairs with sReadNormal, sPackNamed with sReadNamed. A change to a width or to the
// order must be made on both sides, and it makes items saved earlier unreadable.
constexpr const char* sgszSourceFile = "ITEMS\\SaveLoad";

/* Field widths. */
constexpr uint32_t BITS_FLAGS = 32;
constexpr uint32_t BITS_LOCATION = 5;
constexpr uint32_t BITS_ATTACHED = 3;
constexpr uint32_t BITS_LEVEL = 12;
constexpr uint32_t BITS_ID = 10;
constexpr uint32_t BITS_MODE = 3;
constexpr uint32_t BITS_SPECMODS = 4;
constexpr uint32_t BITS_VALUE = 20;
// Used twice in the normal form, for the current and the maximum durability.
constexpr uint32_t BITS_DURABILITY = 8;
constexpr uint32_t BITS_POSX = 5;
constexpr uint32_t BITS_POSY = 3;
// Holds a signed number, so ten bits give -512 to 511 here, while the equally wide BITS_ID gives 0
// to 1023.
constexpr uint32_t BITS_MODCLASS = 10;
constexpr uint32_t BITS_DWORD = 32;
constexpr uint32_t BITS_BYTE = 8;
constexpr uint32_t BITS_NAME_CHAR = 7;
// The normal form's fields end at bit 195, and five more bits complete the 25th byte.
constexpr uint32_t BITS_NORMAL_FILL = 5;
constexpr uint32_t BITS_NAMED_FILL = 4;

// A width changed without adjusting the fill stops the build here, before a field could run past
// the packed bytes or leave a gap.
static_assert(BITS_FLAGS + BITS_LOCATION + BITS_ATTACHED + BITS_LEVEL + BITS_ID + BITS_MODE + BITS_SPECMODS +
                      BITS_VALUE + 2 * BITS_DURABILITY + BITS_POSX + BITS_POSY + BITS_MODCLASS + 2 * BITS_DWORD +
                      BITS_BYTE + BITS_NORMAL_FILL ==
                  ITEMSAVE_PACKED_SIZE * 8,
              "the normal form fills 200 bits");
// The name takes 16 * 7 = 112 bits, more than half the form, which is why level, quality, value,
// durability and the two 32-bit values are not in it.
static_assert(BITS_FLAGS + BITS_LOCATION + BITS_ID + BITS_MODE + BITS_POSX + BITS_POSY + BITS_MODCLASS +
                      2 * BITS_BYTE + ITEMSAVE_NAME_SAVED * BITS_NAME_CHAR + BITS_NAMED_FILL ==
                  ITEMSAVE_PACKED_SIZE * 8,
              "the named form fills 200 bits");

uint32_t sBits(int32_t nValue) { return static_cast<uint32_t>(nValue); }

/* A position is kept only when it fits its field. */
void sClampPosition(int32_t* pnPos, uint32_t nBits) {
    // An out-of-range position becomes 0, not the nearest limit: with five bits 31 stays and 32
    // becomes 0. The unsigned comparison catches negatives too, since -1 turns into 0xFFFFFFFF.
    if (sBits(*pnPos) >= (1u << nBits)) {
        *pnPos = 0;
    }
}

// Corrects the caller's record as well as the packed bits, which is why the packing functions take
// a non-const record.
void sWritePosition(TOVIK_BITBUFFER_STRUCT* ptBuffer, ITEMSAVE_STRUCT* ptItemSave) {
    sClampPosition(&ptItemSave->nPosX, BITS_POSX);
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nPosX), BITS_POSX);
    sClampPosition(&ptItemSave->nPosY, BITS_POSY);
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nPosY), BITS_POSY);
}

void sWriteModClass(TOVIK_BITBUFFER_STRUCT* ptBuffer, const ITEMSAVE_STRUCT* ptItemSave) {
    // Negative rows go out as their low ten bits: -1 is written as 0x3FF, and
    // TovikBitBufferReadSigned extends it back to -1.
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nModClass), BITS_MODCLASS);
    TOVIK_ASSERT_TEXT((int)ptItemSave->nModClass < 512 && (int)ptItemSave->nModClass >= -512,
                      "(int)ptItemSave->nModClass < 512 && (int)ptItemSave->nModClass >= -512");
}

/* The class id: no class is negative, so the bound is taken as unsigned and
 * every id that passes reads back as written. */
void sWriteId(TOVIK_BITBUFFER_STRUCT* ptBuffer, const ITEMSAVE_STRUCT* ptItemSave) {
    // Ten bits hold ids up to 1023; 1024 would be cut to 0, and the check below stops the process
    // on it.
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nId), BITS_ID);
    TOVIK_ASSERT_TEXT(sBits(ptItemSave->nId) < 1024, "ptItemSave->nId < 1024");
}

// The name and bNameByte are not carried by this form and read back as zero. As elsewhere in the
// writers, a field is written first and checked after, so when a check fails the output already
// holds a partial item.
void sPackNormal(TOVIK_BITBUFFER_STRUCT* ptBuffer, ITEMSAVE_STRUCT* ptItemSave) {
    TovikBitBufferWrite(ptBuffer, ptItemSave->bLocation, BITS_LOCATION);
    TOVIK_ASSERT(ptItemSave->bLocation < 32);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bNumItemsAttached, BITS_ATTACHED);
    // Three bits allow at most 7 attached items; a count of 8 would be stored as 0.
    TOVIK_ASSERT(ptItemSave->bNumItemsAttached < 8);
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nLevelId), BITS_LEVEL);
    TOVIK_ASSERT(ptItemSave->nLevelId < 4096);
    sWriteId(ptBuffer, ptItemSave);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bMode, BITS_MODE);
    TOVIK_ASSERT(ptItemSave->bMode < 8);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bSpecMods, BITS_SPECMODS);
    TOVIK_ASSERT(ptItemSave->bSpecMods < 16);
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nValue), BITS_VALUE);
    // Taken as unsigned, so a negative value is fatal too. The largest that passes is 1048575.
    TOVIK_ASSERT_TEXT(sBits(ptItemSave->nValue) < (1u << 20), "ptItemSave->nValue < (1<<20)");
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nDurability), BITS_DURABILITY);
    TovikBitBufferWrite(ptBuffer, sBits(ptItemSave->nMaxDurability), BITS_DURABILITY);
    sWritePosition(ptBuffer, ptItemSave);
    sWriteModClass(ptBuffer, ptItemSave);
    TovikBitBufferWrite(ptBuffer, ptItemSave->dwUnitValue, BITS_DWORD);
    TovikBitBufferWrite(ptBuffer, ptItemSave->dwHostValue, BITS_DWORD);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bPage, BITS_BYTE);
    TovikBitBufferWrite(ptBuffer, 0, BITS_NORMAL_FILL);
}

// Keeps what is needed to place the item and name its owner, but not the count of attached items,
// which therefore reads back as 0.
void sPackNamed(TOVIK_BITBUFFER_STRUCT* ptBuffer, ITEMSAVE_STRUCT* ptItemSave) {
    TovikBitBufferWrite(ptBuffer, ptItemSave->bLocation, BITS_LOCATION);
    TOVIK_ASSERT(ptItemSave->bLocation < 32);
    sWriteId(ptBuffer, ptItemSave);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bMode, BITS_MODE);
    TOVIK_ASSERT(ptItemSave->bMode < 8);
    sWritePosition(ptBuffer, ptItemSave);
    sWriteModClass(ptBuffer, ptItemSave);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bPage, BITS_BYTE);
    TovikBitBufferWrite(ptBuffer, ptItemSave->bNameByte, BITS_BYTE);
    /* Seven bits a character: the eighth is dropped, whatever the platform's
     * char signedness, so the bound below holds for every byte. */
    for (int i = 0; i < ITEMSAVE_NAME_SAVED; ++i) {
        const int8_t cChar = static_cast<int8_t>(ptItemSave->szPlayerName[i]);
        // For example the byte 0xC1 is written as 0x41. All 16 characters are written even when
        // the name is shorter, so the form keeps its fixed length.
        TovikBitBufferWrite(ptBuffer, static_cast<uint8_t>(cChar), BITS_NAME_CHAR);
        TOVIK_ASSERT_TEXT((int)cChar < 128 && (int)cChar >= -128,
                          "(int)ptItemSave->szPlayerName[i] < 128 && (int)ptItemSave->szPlayerName[i] >= -128");
    }
    TovikBitBufferWrite(ptBuffer, 0, BITS_NAMED_FILL);
}

// The cast loses nothing as long as nBits is at most 8.
uint8_t sReadByte(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits) {
    return static_cast<uint8_t>(TovikBitBufferRead(ptBuffer, nBits));
}

// The widths passed here go up to 20 bits, so the result is never negative.
int32_t sReadUnsigned(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits) {
    return static_cast<int32_t>(TovikBitBufferRead(ptBuffer, nBits));
}

void sReadNamed(TOVIK_BITBUFFER_STRUCT* ptBuffer, ITEMSAVE_STRUCT* ptItemSave) {
    ptItemSave->bLocation = sReadByte(ptBuffer, BITS_LOCATION);
    // The named form has no level field, and the 0 left by the memset would be refused by
    // ITEMSDataSetLevelId, so the level is given as 1.
    ptItemSave->nLevelId = 1;
    ptItemSave->nId = sReadUnsigned(ptBuffer, BITS_ID);
    ptItemSave->bMode = sReadByte(ptBuffer, BITS_MODE);
    ptItemSave->nPosX = sReadUnsigned(ptBuffer, BITS_POSX);
    ptItemSave->nPosY = sReadUnsigned(ptBuffer, BITS_POSY);
    ptItemSave->nModClass = TovikBitBufferReadSigned(ptBuffer, BITS_MODCLASS);
    ptItemSave->bPage = sReadByte(ptBuffer, BITS_BYTE);
    ptItemSave->bNameByte = sReadByte(ptBuffer, BITS_BYTE);
    // A full 16-character name has no terminator in the packed bits. It is still terminated in the
    // record, because the field has 22 bytes and SaveLoadReadItem zeroed them all.
    for (int i = 0; i < ITEMSAVE_NAME_SAVED; ++i) {
        ptItemSave->szPlayerName[i] = static_cast<char>(TovikBitBufferRead(ptBuffer, BITS_NAME_CHAR));
        // Stopping early leaves bits unread, which is harmless only because the name is the last
        // field before the fill. A field added after it would be read from the wrong place.
        if (ptItemSave->szPlayerName[i] == 0) {
            break;
        }
    }
}

// Follows sPackNormal field by field and leaves the five fill bits unread.
void sReadNormal(TOVIK_BITBUFFER_STRUCT* ptBuffer, ITEMSAVE_STRUCT* ptItemSave) {
    ptItemSave->bLocation = sReadByte(ptBuffer, BITS_LOCATION);
    ptItemSave->bNumItemsAttached = sReadByte(ptBuffer, BITS_ATTACHED);
    ptItemSave->nLevelId = sReadUnsigned(ptBuffer, BITS_LEVEL);
    ptItemSave->nId = sReadUnsigned(ptBuffer, BITS_ID);
    ptItemSave->bMode = sReadByte(ptBuffer, BITS_MODE);
    ptItemSave->bSpecMods = sReadByte(ptBuffer, BITS_SPECMODS);
    ptItemSave->nValue = sReadUnsigned(ptBuffer, BITS_VALUE);
    ptItemSave->nDurability = sReadUnsigned(ptBuffer, BITS_DURABILITY);
    ptItemSave->nMaxDurability = sReadUnsigned(ptBuffer, BITS_DURABILITY);
    ptItemSave->nPosX = sReadUnsigned(ptBuffer, BITS_POSX);
    ptItemSave->nPosY = sReadUnsigned(ptBuffer, BITS_POSY);
    ptItemSave->nModClass = TovikBitBufferReadSigned(ptBuffer, BITS_MODCLASS);
    ptItemSave->dwUnitValue = TovikBitBufferRead(ptBuffer, BITS_DWORD);
    ptItemSave->dwHostValue = TovikBitBufferRead(ptBuffer, BITS_DWORD);
    ptItemSave->bPage = sReadByte(ptBuffer, BITS_BYTE);
}

}  // namespace

extern "C" {

// Both forms need exactly 200 bits, so nBytes has to be ITEMSAVE_PACKED_SIZE. The magic is not
// written here; pOut points past it.
int32_t SaveLoadPackItemSave(uint8_t* pOut, ITEMSAVE_STRUCT* ptItemSave, uint32_t nBytes) {
    TOVIK_BITBUFFER_STRUCT tBuffer;
    TovikBitBufferInit(&tBuffer, pOut, nBytes);
    TovikBitBufferWrite(&tBuffer, ptItemSave->dwItemFlags, BITS_FLAGS);
    if (ITEMSTestFlagMask(ptItemSave->dwItemFlags, ITEMFLAG_NAMED_SAVE)) {
        sPackNamed(&tBuffer, ptItemSave);
    } else {
        sPackNormal(&tBuffer, ptItemSave);
    }
    return 1;
}

/* The class id and the value are read as the unsigned fields they were
 * written as (a class of 512 or a value of 1 << 19 stays positive); the
 * row id nModClass is the one field that is written signed and so read
 * sign-extended. */
int32_t SaveLoadReadItem(ITEMSAVE_STRUCT* ptItemSave, const uint8_t* pPacked) {
    // Each form carries only part of the record, so the fields it lacks get their zero from here.
    std::memset(ptItemSave, 0, sizeof(*ptItemSave));
    TOVIK_BITBUFFER_STRUCT tBuffer;
    // The cast is needed because the bit buffer is set up on a non-const pointer; this function
    // only reads through it.
    TovikBitBufferInit(&tBuffer, const_cast<uint8_t*>(pPacked), ITEMSAVE_PACKED_SIZE);
    ptItemSave->dwItemFlags = TovikBitBufferRead(&tBuffer, BITS_FLAGS);
    if (ITEMSTestFlagMask(ptItemSave->dwItemFlags, ITEMFLAG_NAMED_SAVE)) {
        sReadNamed(&tBuffer, ptItemSave);
    } else {
        sReadNormal(&tBuffer, ptItemSave);
    }
    return 1;
}

}  // extern "C"
