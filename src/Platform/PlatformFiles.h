/* Inside the platform layer only: whole small files and little-endian reads,
 * shared by the readers of tile files and string tables. */
#ifndef QUORL_PLATFORM_PLATFORMFILES_H
#define QUORL_PLATFORM_PLATFORMFILES_H

#include <cstdint>
#include <vector>

namespace platformfiles {

inline uint32_t ReadU16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

enum LOAD_RESULT { LOAD_OK, LOAD_MISSING, LOAD_MALFORMED };

/* Reads the whole file at a game path through the data-file layer. A file
 * whose size lies outside [dwMinSize, dwMaxSize], or that reads short, is
 * malformed. */
LOAD_RESULT ReadWholeFile(const char* szPath, uint32_t dwMinSize, uint32_t dwMaxSize,
                          std::vector<uint8_t>* pvBytes);

/* Opens a game path for reading (non-blocking, so that a file swapped for
 * a FIFO cannot hang the open; the caller refuses anything that is not a
 * regular file) and returns the descriptor, or -1: the file that ZarvelArchiveResolvePath names. A path
 * found before in the best folder is opened straight, without first being
 * checked on disk, which the open does as well; only when that open fails
 * is the path resolved again. */
int OpenGamePath(const char* szGamePath);

}  // namespace platformfiles

#endif
