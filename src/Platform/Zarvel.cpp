#include "Platform/Zarvel.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/PlatformFiles.h"

struct ZARVEL_ARCHIVE_STRUCT {
    std::string sRoot;     /* the folder as mounted, resolved */
    int nPriority;
    uint32_t dwFlags;
    uint64_t qwSequence;   /* later mounts win among equal priorities */
};

namespace {

std::mutex sgArchiveLock;
std::vector<ZARVEL_ARCHIVE_STRUCT*> sgvArchives; /* best first */
uint64_t sgqwArchiveSequence = 0;

/* Paths found before, by folder and upper-cased game path: a found path is
 * taken again while it still exists, so a file is looked for in its folder's
 * directories only once (every room asks for its tile files again). Only
 * what was found is kept, since a file may appear later; mounting or
 * unmounting a folder forgets everything. Under sgArchiveLock. */
std::unordered_map<std::string, std::string> sgtFound;

inline unsigned char sUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool sIsDirectory(const std::string& sPath) {
    struct stat tStat {};
    return stat(sPath.c_str(), &tStat) == 0 && S_ISDIR(tStat.st_mode);
}

bool sExists(const std::string& sPath) {
    struct stat tStat {};
    return lstat(sPath.c_str(), &tStat) == 0;
}

/* Only regular files are data files: a FIFO, a device or a socket would
 * block or never end the read, a folder has no bytes, so each counts as
 * missing. Judged on the resolved path, without opening it. */
bool sIsRegularFile(const std::string& sPath) {
    struct stat tStat {};
    return stat(sPath.c_str(), &tStat) == 0 && S_ISREG(tStat.st_mode);
}

/* The names in a folder as it was read, kept for folders that did not
 * change for a while before they were read: a data set's folders are
 * written long before they are loaded, and reading a folder of some
 * hundred files again for each file found in it was most of a first load.
 * A folder that changes afterwards gets a later modification time, which
 * no longer matches, so it is read again; one that changed just before it
 * was read (within the margin, which also covers coarse file-system
 * clocks) is never kept. Under sgArchiveLock. */
struct FOLDER_LISTING {
    dev_t nDevice;
    ino_t nInode;
    struct timespec tModified;
    /* Every name, in the order the system listed them, by its upper-cased
     * form. */
    std::unordered_map<std::string, std::vector<std::string>> tByUpper;
};
std::unordered_map<std::string, FOLDER_LISTING> sgtListings;
constexpr time_t FOLDER_SETTLED_SECONDS = 3;

bool sSameTime(const struct timespec& tA, const struct timespec& tB) {
    return tA.tv_sec == tB.tv_sec && tA.tv_nsec == tB.tv_nsec;
}

std::string sUpperName(const std::string& sName) {
    std::string sUpperCase = sName;
    for (char& c : sUpperCase) {
        c = static_cast<char>(sUpper(static_cast<unsigned char>(c)));
    }
    return sUpperCase;
}

/* The names in sDir that equal sName ignoring ASCII case, in the order the
 * system lists them, from the kept listing when it still holds; false when
 * the folder cannot be read. */
bool sFolderMatches(const std::string& sDir, const std::string& sName, std::vector<std::string>* pvMatches) {
    pvMatches->clear();
    const std::string sKey = sUpperName(sName);
    struct stat tStat {};
    if (stat(sDir.c_str(), &tStat) != 0) {
        return false;
    }
    auto it = sgtListings.find(sDir);
    if (it != sgtListings.end()) {
        const FOLDER_LISTING& tListing = it->second;
        if (tListing.nDevice == tStat.st_dev && tListing.nInode == tStat.st_ino &&
            sSameTime(tListing.tModified, tStat.st_mtim)) {
            auto itName = tListing.tByUpper.find(sKey);
            if (itName != tListing.tByUpper.end()) {
                *pvMatches = itName->second;
            }
            return true;
        }
        sgtListings.erase(it);
    }
    struct timespec tReadAt {};
    clock_gettime(CLOCK_REALTIME, &tReadAt);
    DIR* ptDir = opendir(sDir.c_str());
    if (!ptDir) {
        return false;
    }
    const bool bKeep = S_ISDIR(tStat.st_mode) && tStat.st_mtim.tv_sec + FOLDER_SETTLED_SECONDS < tReadAt.tv_sec;
    FOLDER_LISTING tListing{tStat.st_dev, tStat.st_ino, tStat.st_mtim, {}};
    while (dirent* ptEntry = readdir(ptDir)) {
        if (ZarvelStrCompare(ptEntry->d_name, sName.c_str(), 0x7FFFFFFF) == 0) {
            pvMatches->push_back(ptEntry->d_name);
        }
        if (bKeep) {
            tListing.tByUpper[sUpperName(ptEntry->d_name)].push_back(ptEntry->d_name);
        }
    }
    closedir(ptDir);
    if (bKeep) {
        sgtListings[sDir] = std::move(tListing);
    }
    return true;
}

/* The entries of sDir whose names equal sName ignoring ASCII case, an exact
 * match first. Folders that differ only in case ("Tiles" and "TILES") are
 * all candidates. */
std::vector<std::string> sFindEntries(const std::string& sDir, const std::string& sName) {
    std::vector<std::string> vFound;
    if (sExists(sDir + "/" + sName)) {
        vFound.push_back(sName);
    }
    std::vector<std::string> vMatches;
    if (!sFolderMatches(sDir, sName, &vMatches)) {
        return vFound;
    }
    for (const std::string& sEntry : vMatches) {
        if (sName != sEntry) {
            vFound.push_back(sEntry);
        }
    }
    return vFound;
}

/* Splits a game path into components; refuses absolute paths, drive names
 * and ".." so that no data path can reach outside its folder. */
bool sSplitGamePath(const char* szGamePath, std::vector<std::string>* pvParts) {
    if (!szGamePath || !*szGamePath) {
        return false;
    }
    if (szGamePath[0] == '\\' || szGamePath[0] == '/') {
        return false;
    }
    std::string sPart;
    for (const char* p = szGamePath;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (sPart == "..") {
                return false;
            }
            if (!sPart.empty() && sPart != ".") {
                if (sPart.find(':') != std::string::npos) {
                    return false; /* "C:" and alternate streams */
                }
                pvParts->push_back(sPart);
            }
            sPart.clear();
            if (*p == 0) {
                break;
            }
        } else {
            sPart.push_back(*p);
        }
    }
    return !pvParts->empty();
}

bool sInside(const std::string& sRoot, const std::string& sPath) {
    return sPath.size() > sRoot.size() && sPath.compare(0, sRoot.size(), sRoot) == 0 &&
           sPath[sRoot.size()] == '/';
}

/* Walks the components below sPath, trying every case-insensitive match of
 * each, and takes the first complete path that stays inside the folder and
 * names a regular file. */
bool sResolveFrom(const std::string& sRoot, const std::string& sPath, const std::vector<std::string>& vParts,
                  size_t nPart, std::string* psHostPath) {
    if (nPart == vParts.size()) {
        /* Links inside the folder may point anywhere: judge the real path. */
        char szReal[PATH_MAX];
        if (!realpath(sPath.c_str(), szReal) || !sInside(sRoot, szReal) || !sIsRegularFile(szReal)) {
            return false;
        }
        *psHostPath = szReal;
        return true;
    }
    for (const std::string& sFound : sFindEntries(sPath, vParts[nPart])) {
        if (sResolveFrom(sRoot, sPath + "/" + sFound, vParts, nPart + 1, psHostPath)) {
            return true;
        }
    }
    return false;
}

std::string sFoundKey(const ZARVEL_ARCHIVE_STRUCT* ptArchive, const std::vector<std::string>& vParts) {
    std::string sKey = std::to_string(ptArchive->qwSequence);
    for (const std::string& sPart : vParts) {
        sKey.push_back('/');
        for (char c : sPart) {
            sKey.push_back(static_cast<char>(sUpper(static_cast<unsigned char>(c))));
        }
    }
    return sKey;
}

bool sResolveIn(const ZARVEL_ARCHIVE_STRUCT* ptArchive, const std::vector<std::string>& vParts,
                std::string* psHostPath) {
    const std::string sKey = sFoundKey(ptArchive, vParts);
    auto it = sgtFound.find(sKey);
    if (it != sgtFound.end()) {
        if (sIsRegularFile(it->second)) {
            *psHostPath = it->second;
            return true;
        }
        sgtFound.erase(it);
    }
    if (!sResolveFrom(ptArchive->sRoot, ptArchive->sRoot, vParts, 0, psHostPath)) {
        return false;
    }
    sgtFound.emplace(sKey, *psHostPath);
    return true;
}

/* The path found before for the game path in the best folder, or empty. */
std::string sFoundInBest(const std::vector<std::string>& vParts) {
    std::lock_guard<std::mutex> tGuard(sgArchiveLock);
    if (sgvArchives.empty()) {
        return std::string();
    }
    auto it = sgtFound.find(sFoundKey(sgvArchives.front(), vParts));
    return it != sgtFound.end() ? it->second : std::string();
}

}  // namespace

extern "C" {

void ZarvelMemZero(void* pBlock, size_t nBytes) {
    if (pBlock && nBytes) {
        std::memset(pBlock, 0, nBytes);
    }
}

uint32_t ZarvelStrHash(const char* szText, int /*nUnused1*/, int /*nUnused2*/) {
    /* FNV-1a over the upper-cased bytes. */
    uint32_t dwHash = 2166136261u;
    if (szText) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p) {
            dwHash ^= sUpper(*p);
            dwHash *= 16777619u;
        }
    }
    return dwHash;
}

int ZarvelStrCompare(const char* szA, const char* szB, uint32_t nMax) {
    const auto* pA = reinterpret_cast<const unsigned char*>(szA);
    const auto* pB = reinterpret_cast<const unsigned char*>(szB);
    for (uint32_t i = 0; i < nMax; ++i) {
        unsigned char cA = sUpper(pA[i]);
        unsigned char cB = sUpper(pB[i]);
        if (cA != cB) {
            return cA < cB ? -1 : 1;
        }
        if (cA == 0) {
            return 0;
        }
    }
    return 0;
}

int ZarvelStrCompareN(const char* szA, const char* szB, uint32_t nCount) {
    return ZarvelStrCompare(szA, szB, nCount);
}

char* ZarvelStrCopy(char* szDest, const char* szSource, size_t nDestSize) {
    if (!szDest || nDestSize == 0) {
        return szDest;
    }
    size_t i = 0;
    if (szSource) {
        for (; i + 1 < nDestSize && szSource[i]; ++i) {
            szDest[i] = szSource[i];
        }
    }
    szDest[i] = 0;
    return szDest;
}

char* ZarvelStrAppend(char* szDest, const char* szSource, size_t nDestSize) {
    if (!szDest || nDestSize == 0) {
        return szDest;
    }
    size_t nLength = strnlen(szDest, nDestSize);
    if (nLength >= nDestSize) {
        szDest[nDestSize - 1] = 0;
        return szDest;
    }
    ZarvelStrCopy(szDest + nLength, szSource, nDestSize - nLength);
    return szDest;
}

int ZarvelFileGetName(HTOVIKFILE hFile, char* szBuffer, uint32_t nBufferSize) {
    if (!szBuffer || nBufferSize == 0) {
        return 0;
    }
    const char* szPath = hFile ? TovikFileGetPath(hFile) : nullptr;
    ZarvelStrCopy(szBuffer, szPath ? szPath : "", nBufferSize);
    return szPath != nullptr;
}

int ZarvelArchiveOpen(const char* szPath, int nPriority, uint32_t dwFlags,
                      HZARVELARCHIVE* phArchive) {
    if (phArchive) {
        *phArchive = nullptr;
    }
    if (!szPath || !phArchive) {
        return 0;
    }
    std::string sPath(szPath);
    for (char& c : sPath) {
        if (c == '\\') {
            c = '/';
        }
    }
    char szReal[PATH_MAX];
    if (!realpath(sPath.c_str(), szReal) || !sIsDirectory(szReal)) {
        return 0;
    }
    auto* ptArchive = new ZARVEL_ARCHIVE_STRUCT{szReal, nPriority, dwFlags, 0};
    if (ptArchive->sRoot == "/") {
        ptArchive->sRoot.clear(); /* so that "/x" counts as inside */
    }
    std::lock_guard<std::mutex> tGuard(sgArchiveLock);
    ptArchive->qwSequence = ++sgqwArchiveSequence;
    auto it = sgvArchives.begin();
    while (it != sgvArchives.end() && (*it)->nPriority > nPriority) {
        ++it;
    }
    sgvArchives.insert(it, ptArchive);
    sgtFound.clear();
    *phArchive = ptArchive;
    return 1;
}

int ZarvelArchiveClose(HZARVELARCHIVE hArchive) {
    if (!hArchive) {
        return 0;
    }
    std::lock_guard<std::mutex> tGuard(sgArchiveLock);
    for (auto it = sgvArchives.begin(); it != sgvArchives.end(); ++it) {
        if (*it == hArchive) {
            sgvArchives.erase(it);
            delete hArchive;
            sgtFound.clear();
            return 1;
        }
    }
    return 0;
}

int ZarvelArchiveResolvePath(const char* szGamePath, char* szHostPath, size_t nBufferSize) {
    std::vector<std::string> vParts;
    if (!szHostPath || nBufferSize == 0 || !sSplitGamePath(szGamePath, &vParts)) {
        return 0;
    }
    /* The common case, a path found before in the best folder: only the
     * lookup is made under the lock, and the check that the file is still
     * there (a system call) after it, so that threads loading their tile
     * files do not queue behind each other's checks. Anything else is
     * resolved under the lock, as below. */
    {
        std::string sFound = sFoundInBest(vParts);
        if (!sFound.empty() && sIsRegularFile(sFound)) {
            if (sFound.size() + 1 > nBufferSize) {
                return 0;
            }
            std::memcpy(szHostPath, sFound.c_str(), sFound.size() + 1);
            return 1;
        }
    }
    std::lock_guard<std::mutex> tGuard(sgArchiveLock);
    for (const ZARVEL_ARCHIVE_STRUCT* ptArchive : sgvArchives) {
        std::string sHostPath;
        if (sResolveIn(ptArchive, vParts, &sHostPath)) {
            if (sHostPath.size() + 1 > nBufferSize) {
                return 0;
            }
            std::memcpy(szHostPath, sHostPath.c_str(), sHostPath.size() + 1);
            return 1;
        }
    }
    return 0;
}

}  // extern "C"

int platformfiles::OpenGamePath(const char* szGamePath) {
    std::vector<std::string> vParts;
    if (!sSplitGamePath(szGamePath, &vParts)) {
        return -1;
    }
    /* An open that succeeds is as good a check as the resolver's: the file
     * is there, under the path the resolver would give. Should the path
     * have been swapped for a FIFO since it was found, a non-blocking open
     * still returns at once, and the caller's check of the descriptor
     * refuses it; reads of a regular file ignore the flag. */
    constexpr int nFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    std::string sFound = sFoundInBest(vParts);
    if (!sFound.empty()) {
        int nDescriptor = open(sFound.c_str(), nFlags);
        if (nDescriptor >= 0) {
            return nDescriptor;
        }
    }
    char szHostPath[PATH_MAX];
    if (!ZarvelArchiveResolvePath(szGamePath, szHostPath, sizeof(szHostPath))) {
        return -1;
    }
    return open(szHostPath, nFlags);
}
