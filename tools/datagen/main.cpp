/* quorl_datagen <folder>: writes the synthetic data tree below <folder>
 * (DATA\GLOBAL\EXCEL\*.txt, DATA\GLOBAL\AnimData.quorl, ...). */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DataGen.h"

namespace {

// Missing parent folders are made first, and an existing file is truncated. Binary mode keeps the
// bytes as given, with no newline translation. The result is the stream's state after the write,
// so a failed open gives false too.
bool sWrite(const std::filesystem::path& tPath, const std::string& sBytes) {
    std::filesystem::create_directories(tPath.parent_path());
    std::ofstream tOut(tPath, std::ios::binary | std::ios::trunc);
    tOut.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    return static_cast<bool>(tOut);
}

}  // namespace

// Exits with 2 for a wrong argument count and 1 at the first failed step; files written before
// that step stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path tRoot(argv[1]);
    const std::filesystem::path tGlobal = tRoot / "DATA" / "GLOBAL";
    std::set<std::string> tNames;
    for (const datagen::Table& tTable : datagen::DescribeTables()) {
        // Tested before the write, since a second table of the same name would replace the first
        // one's .txt file.
        if (!tNames.insert(tTable.sName).second) {
            std::fprintf(stderr, "table %s described twice\n", tTable.sName.c_str());
            return 1;
        }
        if (!sWrite(tGlobal / "EXCEL" / (tTable.sName + ".txt"), datagen::RenderTable(tTable))) {
            std::fprintf(stderr, "cannot write %s\n", tTable.sName.c_str());
            return 1;
        }
    }
    if (!sWrite(tGlobal / "AnimData.quorl", datagen::MakeAnimData()) ||
        !sWrite(tGlobal / "expfield.quorl", datagen::MakeDirectionField())) {
        std::fprintf(stderr, "cannot write the binary files\n");
        return 1;
    }
    /* The tile files: the three every room loads, and one set for every
     * file the level types name (all below the one spelling TILES). */
    for (const datagen::GeneratedFile& tFile : datagen::MakeFixedTileFiles()) {
        // These paths already begin with DATA/GLOBAL, so they are joined to tRoot, not tGlobal.
        if (!sWrite(tRoot / tFile.sRelativePath, tFile.sBytes)) {
            std::fprintf(stderr, "cannot write %s\n", tFile.sRelativePath.c_str());
            return 1;
        }
    }
    // Both variants are built once, before the loop, because every named file gets one of these
    // two byte strings.
    const std::string sLevelTypeTiles = datagen::MakeLevelTypeTileFile(false);
    const std::string sLoopTiles = datagen::MakeLevelTypeTileFile(true);
    // The leading slash makes the match cover a whole file name, not just the tail of a longer
    // one.
    const std::string sLoopFile = std::string("/") + datagen::kLoopTileFile;
    size_t nTileFiles = 0;
    // Taken by copy because the separators are rewritten in place.
    for (std::string sName : datagen::TileFilesNamed()) {
        for (char& c : sName) {
            // Only Windows treats a backslash as a separator; elsewhere it would become part of
            // the file name.
            if (c == '\\') {
                c = '/';
            }
        }
        // The size test comes first so that the subtraction cannot wrap: with 20 characters
        // against a suffix of 9, the comparison starts at 11.
        const bool bLoops = sName.size() > sLoopFile.size() &&
                            sName.compare(sName.size() - sLoopFile.size(), sLoopFile.size(), sLoopFile) == 0;
        if (!sWrite(tGlobal / "TILES" / sName, bLoops ? sLoopTiles : sLevelTypeTiles)) {
            std::fprintf(stderr, "cannot write the tile file %s\n", sName.c_str());
            return 1;
        }
        ++nTileFiles;
    }
    // The 3 stands for the fixed tile files, which nTileFiles does not count; keep it in step with
    // MakeFixedTileFiles.
    std::printf("wrote %zu tile files\n", nTileFiles + 3);
    /* The string table that the host loads after mounting the folder. */
    if (!sWrite(tRoot / datagen::kStringTablePath, datagen::MakeStringTable(datagen::DataSetStrings()))) {
        std::fprintf(stderr, "cannot write the string table\n");
        return 1;
    }
    /* The preset and substitution files the level tables name, below the
     * same one spelling. */
    const std::vector<datagen::GeneratedFile> vPresetFiles = datagen::MakePresetFiles();
    for (const datagen::GeneratedFile& tFile : vPresetFiles) {
        if (!sWrite(tRoot / tFile.sRelativePath, tFile.sBytes)) {
            std::fprintf(stderr, "cannot write %s\n", tFile.sRelativePath.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu preset files\n", vPresetFiles.size());
    // Each name in the set had its table written, or main would have returned, so its size is the
    // table count.
    std::printf("wrote %zu tables below %s\n", tNames.size(), tRoot.string().c_str());
    return 0;
}
