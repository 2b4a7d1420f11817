/*
 * Reads a whole file into a vector, closing the handle on each path once it is open, and tells a
 * file that cannot be opened or read from one whose size is wrong.
 */
#include "Platform/PlatformFiles.h"

#include "Platform/Tovik.h"

namespace platformfiles {

LOAD_RESULT ReadWholeFile(const char* szPath, uint32_t dwMinSize, uint32_t dwMaxSize,
                          std::vector<uint8_t>* pvBytes) {
    HTOVIKFILE hFile = nullptr;
    if (!TovikFileOpen(szPath, &hFile)) {
        return LOAD_MISSING;
    }
    uint32_t dwHigh = 0;
    uint32_t dwSize = TovikFileGetSize(hFile, &dwHigh);
    LOAD_RESULT eResult = LOAD_MALFORMED;
    if (dwHigh == 0 && dwSize >= dwMinSize && dwSize <= dwMaxSize) {
        pvBytes->resize(dwSize);
        uint32_t dwRead = 0;
        // A read that fails outright counts as missing; one that succeeds with too few bytes keeps
        // the malformed result set above.
        if (!TovikFileRead(hFile, pvBytes->data(), dwSize, &dwRead, 0, 0)) {
            eResult = LOAD_MISSING;
        } else if (dwRead == dwSize) {
            eResult = LOAD_OK;
        }
    }
    TovikFileClose(hFile);
    return eResult;
}

}  // namespace platformfiles
