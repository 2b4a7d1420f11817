/*
 * Gives read access to game data files through handles that pair a descriptor with the game path
 * it was opened by. TovikFileOpen has platformfiles::OpenGamePath find and open the file, and the
 * other calls work on that descriptor until TovikFileClose closes it and deletes the handle.
 * Seeking and reading share the descriptor's position, and an atomic count follows the open
 * handles.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "Platform/PlatformFiles.h"
#include "Platform/Tovik.h"
#include "Platform/Zarvel.h"

struct TOVIK_FILE_STRUCT {
    int nDescriptor;
    std::string sGamePath;
};

namespace {
std::atomic<uint32_t> sgnOpenFiles{0};
}

extern "C" {

int TovikFileOpen(const char* szPath, HTOVIKFILE* phFile) {
    if (!phFile) {
        return 0;
    }
    *phFile = nullptr;
    int nDescriptor = platformfiles::OpenGamePath(szPath);
    if (nDescriptor < 0) {
        return 0;
    }
    struct stat tStat {};
    // The path may have come to name something else, such as a FIFO, since it was looked up, so
    // the type is judged on the open descriptor itself.
    if (fstat(nDescriptor, &tStat) != 0 || !S_ISREG(tStat.st_mode)) {
        close(nDescriptor);
        return 0;
    }
    *phFile = new TOVIK_FILE_STRUCT{nDescriptor, szPath};
    ++sgnOpenFiles;
    return 1;
}

uint32_t TovikFileGetSize(HTOVIKFILE hFile, uint32_t* pdwHigh) {
    if (pdwHigh) {
        *pdwHigh = 0;
    }
    struct stat tStat {};
    if (!hFile || fstat(hFile->nDescriptor, &tStat) != 0) {
        return 0;
    }
    uint64_t qwSize = static_cast<uint64_t>(tStat.st_size);
    if (pdwHigh) {
        *pdwHigh = static_cast<uint32_t>(qwSize >> 32);
    }
    // A size of 5368709120 bytes gives 1 in *pdwHigh and 1073741824 here. A failure also returns
    // 0, just like an empty file.
    return static_cast<uint32_t>(qwSize);
}

uint32_t TovikFileSeek(HTOVIKFILE hFile, int32_t nDistance, int32_t* pnHigh, uint32_t dwMethod) {
    if (!hFile) {
        return TOVIK_INVALID_POSITION;
    }
    /* With a high part the distance is the 64-bit value high:low. */
    int64_t nOffset = nDistance;
    // Without pnHigh a distance of -16 is sign-extended and moves back. With *pnHigh at 0 the same
    // bits mean 4294967280 forward, so a backward move needs -1 in the high part.
    if (pnHigh) {
        uint64_t qwHigh = static_cast<uint32_t>(*pnHigh);
        nOffset = static_cast<int64_t>((qwHigh << 32) | static_cast<uint32_t>(nDistance));
    }
    int nWhence = dwMethod == TOVIK_FILE_BEGIN     ? SEEK_SET
                  : dwMethod == TOVIK_FILE_CURRENT ? SEEK_CUR
                  : dwMethod == TOVIK_FILE_END     ? SEEK_END
                                                   : -1;
    if (nWhence < 0) {
        return TOVIK_INVALID_POSITION;
    }
    off_t nPosition = lseek(hFile->nDescriptor, static_cast<off_t>(nOffset), nWhence);
    if (nPosition < 0) {
        return TOVIK_INVALID_POSITION;
    }
    if (pnHigh) {
        *pnHigh = static_cast<int32_t>(static_cast<uint64_t>(nPosition) >> 32);
    }
    return static_cast<uint32_t>(nPosition);
}

int TovikFileRead(HTOVIKFILE hFile, void* pBuffer, uint32_t dwBytes, uint32_t* pdwRead,
                  int /*nUnused1*/, int /*nUnused2*/) {
    if (pdwRead) {
        *pdwRead = 0;
    }
    if (!hFile || (!pBuffer && dwBytes)) {
        return 0;
    }
    uint32_t dwDone = 0;
    auto* pBytes = static_cast<unsigned char*>(pBuffer);
    while (dwDone < dwBytes) {
        // One read may deliver less than asked for, so the loop goes on behind the bytes already
        // stored.
        ssize_t nRead = read(hFile->nDescriptor, pBytes + dwDone, dwBytes - dwDone);
        if (nRead < 0) {
            return 0;
        }
        if (nRead == 0) {
            break; /* end of file: a short read, which the caller judges */
        }
        dwDone += static_cast<uint32_t>(nRead);
    }
    if (pdwRead) {
        *pdwRead = dwDone;
    }
    return 1;
}

void TovikFileClose(HTOVIKFILE hFile) {
    if (!hFile) {
        return;
    }
    close(hFile->nDescriptor);
    delete hFile;
    --sgnOpenFiles;
}

const char* TovikFileGetPath(HTOVIKFILE hFile) { return hFile ? hFile->sGamePath.c_str() : nullptr; }

uint32_t TovikGetOpenFileCount(void) { return sgnOpenFiles.load(); }

}  // extern "C"
