/*
 * Moves values of up to 32 bits in and out of a byte block, handles single bits, and builds a text
 * packer on top. A bit buffer borrows the caller's block and keeps a position that only moves
 * forward, plus an overflow flag that stays set until the next init. Packing and unpacking text
 * run fixed-width codes through such a buffer, so a codec must be initialised first, and both
 * sides need the same width and alphabet.
 */
#include <cstring>

#include "Platform/Tovik.h"

/* One bit order for everything: bit n of a block is bit (n & 7) of byte
 * (n >> 3), counting from the lowest bit of the byte. */

namespace {

inline void sPutBit(uint8_t* pBlock, uint32_t nBit, bool bValue) {
    // Bit 10, for example, is mask 0x04 in byte 1. The block's size is not known here, so the
    // caller keeps nBit inside it.
    uint8_t bMask = static_cast<uint8_t>(1u << (nBit & 7u));
    if (bValue) {
        pBlock[nBit >> 3] |= bMask;
    } else {
        pBlock[nBit >> 3] &= static_cast<uint8_t>(~bMask);
    }
}

inline bool sGetBit(const uint8_t* pBlock, uint32_t nBit) {
    return (pBlock[nBit >> 3] >> (nBit & 7u)) & 1u;
}

/* The bits a buffer can address: its block, but no more than the 32-bit bit
 * position can count, so the position never wraps to the block's start. */
inline uint32_t sCapacityBits(const TOVIK_BITBUFFER_STRUCT* ptBuffer) {
    // The product needs 64 bits: 0x20000000 bytes times 8 is 2^32, which would wrap to 0 in 32.
    const uint64_t qwBits = static_cast<uint64_t>(ptBuffer->dwBytes) * 8u;
    return qwBits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(qwBits);
}

/* The bits to move in one step: the rest of the current byte, no more than
 * are wanted or left in the block. */
inline uint32_t sChunk(uint32_t nOffset, uint32_t nWanted, uint32_t nLeft) {
    // At offset 5 with 6 bits wanted and plenty left, this gives 3, and the next step starts on a
    // fresh byte.
    uint32_t nTake = 8u - nOffset;
    if (nTake > nWanted) {
        nTake = nWanted;
    }
    return nTake > nLeft ? nLeft : nTake;
}

/* Whole codes that nBytes bytes hold. */
inline uint32_t sCodesIn(const TOVIK_TEXTCODEC_STRUCT* ptCodec, uint32_t nBytes) {
    // Rounds down: 10 bytes at 6 bits a code hold 13 codes, with 2 bits left over.
    return static_cast<uint32_t>(static_cast<uint64_t>(nBytes) * 8u / ptCodec->nBits);
}

}  // namespace

extern "C" {

void TovikBitBufferInit(TOVIK_BITBUFFER_STRUCT* ptBuffer, void* pBlock, uint32_t dwBytes) {
    ptBuffer->pBlock = static_cast<uint8_t*>(pBlock);
    // A null block gets no capacity, so a read or write of one or more bits sets the overflow flag
    // before the pointer is used.
    ptBuffer->dwBytes = pBlock ? dwBytes : 0;
    ptBuffer->dwBitPos = 0;
    ptBuffer->fOverflow = 0;
}

void TovikBitBufferWrite(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t dwValue, uint32_t nBits) {
    if (nBits > 32) {
        nBits = 32;
    }
    const uint32_t nCapacity = sCapacityBits(ptBuffer);
    /* A byte's worth at a time: the bits of the value that fall into the
     * current byte replace the bits there. */
    uint32_t nDone = 0;
    while (nDone < nBits) {
        // Checked before each step, so a value that only partly fits leaves its low bits written
        // and the position at the end.
        if (ptBuffer->dwBitPos >= nCapacity) {
            ptBuffer->fOverflow = 1;
            return;
        }
        const uint32_t nOffset = ptBuffer->dwBitPos & 7u;
        const uint32_t nTake = sChunk(nOffset, nBits - nDone, nCapacity - ptBuffer->dwBitPos);
        // Writing 22 (binary 10110) in 5 bits at position 6 takes two steps: mask 0xC0 puts the
        // low bits 10 at the top of the byte, then mask 0x07 puts 101 at the bottom of the next.
        // Neighbouring bits are kept.
        const uint32_t dwMask = ((1u << nTake) - 1u) << nOffset;
        uint8_t& bByte = ptBuffer->pBlock[ptBuffer->dwBitPos >> 3];
        bByte = static_cast<uint8_t>((bByte & ~dwMask) | (((dwValue >> nDone) << nOffset) & dwMask));
        ptBuffer->dwBitPos += nTake;
        nDone += nTake;
    }
}

uint32_t TovikBitBufferRead(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits) {
    if (nBits > 32) {
        nBits = 32;
    }
    const uint32_t nCapacity = sCapacityBits(ptBuffer);
    uint32_t dwValue = 0;
    uint32_t nDone = 0;
    while (nDone < nBits) {
        if (ptBuffer->dwBitPos >= nCapacity) {
            ptBuffer->fOverflow = 1;
            break;
        }
        const uint32_t nOffset = ptBuffer->dwBitPos & 7u;
        const uint32_t nTake = sChunk(nOffset, nBits - nDone, nCapacity - ptBuffer->dwBitPos);
        const uint32_t dwBits = (static_cast<uint32_t>(ptBuffer->pBlock[ptBuffer->dwBitPos >> 3]) >> nOffset) &
                                ((1u << nTake) - 1u);
        // Later bytes supply higher bits; when the block runs out, the bits not reached stay zero.
        dwValue |= dwBits << nDone;
        ptBuffer->dwBitPos += nTake;
        nDone += nTake;
    }
    return dwValue;
}

int32_t TovikBitBufferReadSigned(TOVIK_BITBUFFER_STRUCT* ptBuffer, uint32_t nBits) {
    uint32_t dwValue = TovikBitBufferRead(ptBuffer, nBits);
    if (nBits == 0) {
        return 0;
    }
    // Matches the read's limit of 32 bits; the sign is already in the top bit, and a wider shift
    // below would be undefined.
    if (nBits >= 32) {
        return static_cast<int32_t>(dwValue);
    }
    uint32_t dwSign = 1u << (nBits - 1);
    // Flipping the sign bit and subtracting it extends the sign without a branch: in 4 bits, 13
    // becomes 5 and then -3, while 5 becomes 13 and then 5 again.
    return static_cast<int32_t>((dwValue ^ dwSign) - dwSign);
}

void TovikBitBufferSetBit(void* pBlock, uint32_t nBit) {
    sPutBit(static_cast<uint8_t*>(pBlock), nBit, true);
}

int TovikBitBufferTestBit(const void* pBlock, uint32_t nBit) {
    return sGetBit(static_cast<const uint8_t*>(pBlock), nBit) ? 1 : 0;
}

void TovikBitBufferClearBit(void* pBlock, uint32_t nBit) {
    sPutBit(static_cast<uint8_t*>(pBlock), nBit, false);
}

void TovikTextCodecInit(TOVIK_TEXTCODEC_STRUCT* ptCodec, uint32_t nBits, const char* szAlphabet) {
    std::memset(ptCodec, 0, sizeof(*ptCodec));
    // One bit would leave no code for a character after the blank and end codes, and codes wider
    // than 8 would not fit abCode; other widths fall back to 6.
    if (nBits < 2 || nBits > 8) {
        nBits = 6;
    }
    ptCodec->nBits = nBits;
    // Six bits allow 62 characters. Seven would allow 126, but the array limits it to 63 and keeps
    // a terminating zero.
    uint32_t nMaxAlphabet = (1u << nBits) - 2; /* room for the blank and the end codes */
    if (nMaxAlphabet > sizeof(ptCodec->szAlphabet) - 1) {
        nMaxAlphabet = sizeof(ptCodec->szAlphabet) - 1;
    }
    uint32_t nLength = 0;
    while (szAlphabet && szAlphabet[nLength] && nLength < nMaxAlphabet) {
        ptCodec->szAlphabet[nLength] = szAlphabet[nLength];
        ++nLength;
    }
    ptCodec->nAlphabet = nLength;
    // Every byte value starts as the blank code, and the loop then overwrites those in the
    // alphabet. If a character is listed twice, its later index is used.
    std::memset(ptCodec->abCode, static_cast<int>(nLength), sizeof(ptCodec->abCode));
    for (uint32_t i = 0; i < nLength; ++i) {
        ptCodec->abCode[static_cast<unsigned char>(ptCodec->szAlphabet[i])] = static_cast<uint8_t>(i);
    }
}

uint32_t TovikTextPack(const TOVIK_TEXTCODEC_STRUCT* ptCodec, const char* szText, uint8_t* pOut,
                       uint32_t nBytes, int /*nUnused*/) {
    std::memset(pOut, 0, nBytes);
    TOVIK_BITBUFFER_STRUCT tBuffer;
    TovikBitBufferInit(&tBuffer, pOut, nBytes);
    const uint32_t nCapacity = sCodesIn(ptCodec, nBytes);
    const uint32_t dwEnd = (1u << ptCodec->nBits) - 1u;
    uint32_t nPacked = 0;
    while (szText && szText[nPacked] && nPacked < nCapacity) {
        TovikBitBufferWrite(&tBuffer, ptCodec->abCode[static_cast<unsigned char>(szText[nPacked])],
                            ptCodec->nBits);
        ++nPacked;
    }
    // Zeroed spare bits would unpack as characters of code 0, so a shorter text needs the end
    // code. A text that fills every code has none, and unpacking stops at the capacity instead.
    if (nPacked < nCapacity) {
        TovikBitBufferWrite(&tBuffer, dwEnd, ptCodec->nBits);
    }
    return nPacked;
}

uint32_t TovikTextUnpack(const TOVIK_TEXTCODEC_STRUCT* ptCodec, char* szOut, const uint8_t* pBytes,
                         uint32_t nBytes, uint32_t nMaxChars) {
    if (!szOut || nMaxChars == 0) {
        return 0;
    }
    TOVIK_BITBUFFER_STRUCT tBuffer;
    // The cast drops const only to fit the shared struct; this buffer is only read from.
    TovikBitBufferInit(&tBuffer, const_cast<uint8_t*>(pBytes), nBytes);
    const uint32_t nCapacity = sCodesIn(ptCodec, nBytes);
    const uint32_t dwEnd = (1u << ptCodec->nBits) - 1u;
    uint32_t nWritten = 0;
    for (uint32_t i = 0; i < nCapacity && nWritten + 1 < nMaxChars; ++i) {
        uint32_t dwCode = TovikBitBufferRead(&tBuffer, ptCodec->nBits);
        if (dwCode == dwEnd) {
            break;
        }
        // Codes between the blank and the end code, which packing never produces, also come out as
        // blanks.
        szOut[nWritten++] = dwCode < ptCodec->nAlphabet ? ptCodec->szAlphabet[dwCode] : ' ';
    }
    szOut[nWritten] = 0;
    return nWritten;
}

}  // extern "C"
