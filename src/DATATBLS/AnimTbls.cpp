/* The animation data file: its load, the bucket index and the lookups. */
#include "DATATBLS/AnimTbls.h"

#include <cstdio>
#include <cstring>

#include "COMPOSIT/Composit.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsInternal.h"
#include "Platform/Platform.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\AnimTbls";

// The records are read in place from the file buffer, so the structure must match the file byte
// for byte: 8 + 4 + 4 + 144 = 160. With another size, each record after a bucket's first would be
// read from the wrong place.
static_assert(sizeof(ANIMDATA_RECORD) == 160);

/* The sought name's buffer: at most 8 characters, zero-padded. */
constexpr size_t ANIMDATA_LOOKUP_BUFFER = 12;

// Joins the bytes lowest first, whatever the host's byte order: 02 01 00 00 gives 258.
uint32_t sReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Expects the upper-cased name, since a lower-case letter adds 32 to the sum and leads to another
// bucket. "ZZZZ" sums to 360 and falls in bucket 104. The cast keeps bytes above 127 from counting
// as negative.
uint32_t sBucketOf(const char* szName) {
    uint32_t nSum = 0;
    for (const char* p = szName; *p; ++p) {
        nSum += static_cast<uint8_t>(*p);
    }
    return nSum % ANIMDATA_BUCKETS;
}

}  // namespace

extern "C" {

ANIM_DATA_TABLE_STRUCT* DataTablesLoadAnimData(HARCHIVE hArchive) {
    ANIM_DATA_TABLE_STRUCT* ptTable = static_cast<ANIM_DATA_TABLE_STRUCT*>(
        TovikPoolAlloc(nullptr, sizeof(ANIM_DATA_TABLE_STRUCT), sgszSourceFile, __LINE__, 0));
    TOVIK_ASSERT(ptTable);
    std::memset(ptTable, 0, sizeof(*ptTable));
    char szPath[PLATFORM_MAX_PATH];
    std::snprintf(szPath, sizeof(szPath), "%s\\%s", DATATBLS_GLOBAL_FOLDER, ANIMDATA_FILE_NAME);
    uint32_t dwSize = 0;
    ptTable->pFile = static_cast<uint8_t*>(ArchiveReadFile(hArchive, szPath, &dwSize, sgszSourceFile, __LINE__));
    /* Every bucket must lie inside the file: a short or damaged file would
     * otherwise send the walk and the lookups past the buffer. */
    size_t nPos = 0;
    for (int i = 0; i < ANIMDATA_BUCKETS; ++i) {
        // nPos never passes dwSize, because each round proves that its bucket fits before moving
        // on, so this unsigned subtraction cannot wrap.
        if (dwSize - nPos < 4) {
            TOVIK_FATAL_FILE_ERROR(szPath);
        }
        const uint32_t dwCount = sReadU32(ptTable->pFile + nPos);
        // The product is taken in 64 bits: a count of 0x10000000 times 160 would come out as 0 in
        // 32 bits and pass the test.
        if (static_cast<uint64_t>(dwCount) * sizeof(ANIMDATA_RECORD) > dwSize - nPos - 4) {
            TOVIK_FATAL_FILE_ERROR(szPath);
        }
        ptTable->apBuckets[i] = ptTable->pFile + nPos;
        // An empty bucket still takes the 4 bytes of its count. With 2 records in bucket 0, bucket
        // 1 starts at 4 + 320 = 324.
        nPos += 4 + static_cast<size_t>(dwCount) * sizeof(ANIMDATA_RECORD);
    }
    ptTable->tDefault.dwFrames = ANIMDATA_DEFAULT_FRAMES;
    ptTable->tDefault.dwSpeed = ANIMDATA_DEFAULT_SPEED;
    return ptTable;
}

// The file goes first, as its pointer is kept in the table. Records returned by the lookups lie in
// these two blocks, so they must not be used afterwards.
void DataTablesFreeAnimData(ANIM_DATA_TABLE_STRUCT* ptTable) {
    if (!ptTable) {
        return;
    }
    TovikFree(ptTable->pFile, sgszSourceFile, __LINE__, 0);
    TovikPoolFree(nullptr, ptTable, sgszSourceFile, __LINE__, 0);
}

ANIM_DATA_TABLE_STRUCT* DataTablesGetAnimDataTable(void) { return sgtDataTables.ptAnimData; }

const ANIMDATA_RECORD* DataTablesFindAnimData(const char* szName) {
    const ANIM_DATA_TABLE_STRUCT* ptTable = sgtDataTables.ptAnimData;
    TOVIK_ASSERT(ptTable);
    TOVIK_ASSERT(szName);
    /* the length test first, so that a long name is refused in any bucket */
    TOVIK_ASSERT_TEXT(strnlen(szName, ANIMDATA_LOOKUP_BUFFER) <= ANIMDATA_NAME_SIZE,
                      "StringLength((LPCTSTR)pdwName1) <= 8");
    // Starting from zeros gives the copy its terminator for sBucketOf and pads a short name to the
    // full 8 bytes compared below.
    char szSought[ANIMDATA_LOOKUP_BUFFER] = {};
    for (size_t i = 0; szName[i]; ++i) {
        const char c = szName[i];
        szSought[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Names are compared as two 32-bit words covering all 8 bytes, padding included, so a name
    // never matches a longer one that merely begins with it.
    uint32_t adwSought[2];
    std::memcpy(adwSought, szSought, sizeof(adwSought));
    const uint8_t* pBucket = ptTable->apBuckets[sBucketOf(szSought)];
    const uint32_t dwCount = sReadU32(pBucket);
    const ANIMDATA_RECORD* ptRecords = reinterpret_cast<const ANIMDATA_RECORD*>(pBucket + 4);
    for (uint32_t i = 0; i < dwCount; ++i) {
        const ANIMDATA_RECORD* ptRecord = &ptRecords[i];
        /* a name of eight characters runs on into the frame count; the
         * length stays within the record */
        TOVIK_ASSERT_TEXT(strnlen(ptRecord->szName, sizeof(ANIMDATA_RECORD)) <= ANIMDATA_NAME_SIZE,
                          "StringLength((LPCTSTR)pdwName2) <= 8");
        uint32_t adwName[2];
        std::memcpy(adwName, ptRecord->szName, sizeof(adwName));
        if (adwName[0] == adwSought[0] && adwName[1] == adwSought[1]) {
            return ptRecord;
        }
    }
    return nullptr;
}

void DataTablesGetAnimDataInfo(const char* szName, uint32_t* pdwFrames, uint32_t* pdwSpeed,
                               uint32_t* pdwFirstEvent) {
    const ANIMDATA_RECORD* ptInfo = DataTablesFindAnimData(szName);
    TOVIK_ASSERT(ptInfo);
    *pdwFrames = ptInfo->dwFrames;
    *pdwSpeed = ptInfo->dwSpeed;
    // Starting at the frame count marks "no event": with 16 frames and the first event byte at
    // index 7 the result is 7, and with none it is 16.
    uint32_t dwFirst = ptInfo->dwFrames;
    for (uint32_t i = 0; i < ptInfo->dwFrames && i < MAX_FRAMES; ++i) {
        if (ptInfo->bEvents[i]) {
            dwFirst = i;
            break;
        }
    }
    *pdwFirstEvent = dwFirst;
}

int32_t DataTablesReturnZero(void) { return 0; }

// Neither table is freed here; both stay with the caller.
ANIM_DATA_TABLE_STRUCT* DataTablesSetAnimDataTableForTesting(ANIM_DATA_TABLE_STRUCT* ptTable) {
    ANIM_DATA_TABLE_STRUCT* ptOld = sgtDataTables.ptAnimData;
    sgtDataTables.ptAnimData = ptTable;
    return ptOld;
}

}  // extern "C"

/* ---- The records of units ------------------------------------------------------------ */

extern "C" {

const ANIMDATA_RECORD* DataTablesGetUnitAnimInfo(UNIT_STRUCT* hUnit, int32_t nClass, int32_t nMode, uint32_t eType,
                                                 struct INVENTORY_STRUCT* hInventory) {
    char szName[COMPOSIT_NAME_SIZE];
    uint32_t dwWClass = 0;
    // Asks for the short name, without folder or extension, as that is the form the records bear,
    // and for a computed weapon class, so the 0 in dwWClass is only a start value.
    COMPOSITGetCofNameEx(hUnit, nClass, nMode, eType, hInventory, szName, &dwWClass, 0, 1);
    const ANIMDATA_RECORD* ptRecord = DataTablesFindAnimData(szName);
    // The lookup has already asserted that a table is loaded, so taking the address of its default
    // record is valid here.
    return ptRecord ? ptRecord : &sgtDataTables.ptAnimData->tDefault;
}

void DataTablesUnitAnimInfoDebugSet(UNIT_STRUCT* hUnit, uint32_t dwSpeed) {
    TOVIK_ASSERT(hUnit);
    char szName[COMPOSIT_NAME_SIZE];
    uint32_t dwWClass = 0;
    // The -1 keeps the unit's own animation mode, remapped, instead of naming one.
    COMPOSITGetCofName(hUnit, szName, &dwWClass, 0, 1, hUnit->ptInventory, -1);
    const ANIMDATA_RECORD* ptRecord = DataTablesFindAnimData(szName);
    // No default record is used here: writing to it would change the speed of every animation that
    // has no record.
    if (!ptRecord) {
        TOVIK_FATAL_ERROR("DataTablesUnitAnimInfoDebugSet");
    }
    /* the records live in the table's own file buffer */
    const_cast<ANIMDATA_RECORD*>(ptRecord)->dwSpeed = dwSpeed;
}

}  // extern "C"
