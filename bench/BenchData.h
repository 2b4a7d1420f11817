/*
 * What the benchmarks share about the generated data set: mounting it (with
 * its string table) once, as a host does before its first load, loading its
 * tables once, and the plain floor of every text-table load, a scan that
 * counts only tabs and line ends.
 */
#ifndef QUORL_BENCH_BENCHDATA_H
#define QUORL_BENCH_BENCHDATA_H

#include <stddef.h>
#include <stdint.h>

#include "DATATBLS/DataTbls.h"
#include "Platform/QuorlLang.h"
#include "Platform/Zarvel.h"

namespace benchdata {

/* The data folder mounted and its strings loaded, once; false when the data
 * set cannot be read. */
inline bool MountDataSet() {
    static const bool s_bMounted = [] {
        HZARVELARCHIVE hArchive = nullptr;
        return ZarvelArchiveOpen(QUORL_BENCH_DATA_DIR, 1000, 2, &hArchive) != 0 &&
               QuorlLangLoad(QUORLLANG_DEFAULT_PATH) != 0;
    }();
    return s_bMounted;
}

/* MountDataSet, then every table loaded without the preloads, once. */
inline bool LoadDataSet() {
    static const bool s_bLoaded = [] {
        if (!MountDataSet()) {
            return false;
        }
        DataTablesLoadAll(nullptr, 0, 0);
        return true;
    }();
    return s_bLoaded;
}

/* The tabs and line ends of nSize bytes: what any reader of a text table
 * must at least look at. */
struct TEXT_COUNTS_STRUCT {
    uint32_t nTabs;
    uint32_t nLineEnds;
};

inline TEXT_COUNTS_STRUCT CountTabsAndLineEnds(const char* p, size_t nSize) {
    TEXT_COUNTS_STRUCT t{0, 0};
    for (size_t i = 0; i < nSize; ++i) {
        t.nTabs += (p[i] == '\t');
        t.nLineEnds += (p[i] == '\n');
    }
    return t;
}

}  // namespace benchdata

#endif
