/*
 * Garvic: tile libraries, tile lookup and the item palette code.
 *
 * Our own stand-in for the tile library that QuorlCommon is written against.
 * It knows nothing of pixels: a tile is a key (orientation, main index, sub
 * index) with a rarity, flag bits and the 5 x 5 sub-tile flags that collision
 * maps are stamped from. The file format is described in TileFormat.md beside
 * this header.
 *
 * A tile library is memory that its caller owns (a field of a generator room,
 * or a zeroed 4,096-byte block per level type). A zero-filled library is a
 * valid empty one, and nothing ever frees a library: so a library owns no
 * memory. It only refers to tile files, which are parsed once and kept for
 * the whole process in a cache of their own, shared by every library that
 * loads them. Tile handles point into that cache: they stay valid and keep
 * their address for the life of the process, and two distinct tiles never
 * share a handle.
 *
 * Every tile getter accepts a null handle and answers from a null tile:
 * rarity 0, flags 0, main and sub index 0, 25 zero sub-tile flag bytes.
 *
 * Thread safety: the file cache has its own lock, so libraries may be loaded
 * from several threads at once. One library must not be loaded into while it
 * is searched or loaded into elsewhere (a library belongs to one act).
 */
#ifndef QUORL_PLATFORM_GARVIC_H
#define QUORL_PLATFORM_GARVIC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A tile handle. Opaque; null is the null tile. */
typedef const struct GARVIC_TILE_STRUCT* HGARVICTILE;

/* Files one library can refer to: a room loads at most 32 level-type files
 * and the three fixed files, so this leaves room to spare. A file already in
 * the library is not added again. */
#define GARVIC_MAX_TILE_FILES 60

/* The size of the blocks that the level-type preload hands out. */
#define GARVIC_TILELIB_BLOCK_SIZE 4096

/* The number of handles the library's callers ask for at most. */
#define GARVIC_MAX_CANDIDATES 40

/* Sub-tile flag bytes of a tile: 5 x 5, bottom row first. */
#define GARVIC_SUBTILE_BYTES 25
/* The byte of sub-tile (column nColumn, row nRow), row 0 being the top. */
#define GARVIC_SUBTILE_INDEX(nColumn, nRow) ((4 - (nRow)) * 5 + (nColumn))

/* Tile flag bits that the library's callers read. */
#define GARVIC_TILE_FLAG_ROOM_4 0x1u     /* becomes room-tile flag 0x4 */
#define GARVIC_TILE_FLAG_ROOM_800 0x4u   /* becomes room-tile flag 0x800 */
#define GARVIC_TILE_FLAG_ANIMATED 0x100u /* a frame of a loop; rarity = frame number */

/* The tile-file format (TileFormat.md): little-endian, a 16-byte header
 * and 40-byte records. Shared with the data-set generator's writer. */
#define GARVIC_TILEFILE_MAGIC "QTIL"
#define GARVIC_TILEFILE_VERSION 1
#define GARVIC_TILEFILE_HEADER_SIZE 16
#define GARVIC_TILEFILE_RECORD_SIZE 40
#define GARVIC_TILEFILE_MAX_SIZE (64u * 1024u * 1024u)
#define GARVIC_MAX_MAIN_INDEX 63
#define GARVIC_MAX_RARITY 0x00FFFFFF
/* Sub-tile flag bits a file may set. Bits 6 and 7 are refused: the bytes are
 * ORed into and ANDed out of collision words, whose bit 0x80 marks players. */
#define GARVIC_SUBTILE_VALID_BITS 0x3Fu

struct GARVIC_TILEFILE_STRUCT;

/* A tile library. Valid when zero-filled; refers to at most
 * GARVIC_MAX_TILE_FILES files, in the order they were loaded. */
typedef struct GARVIC_TILELIB_STRUCT {
    uint32_t nFiles;
    uint32_t dwReserved;
    const struct GARVIC_TILEFILE_STRUCT* aptFiles[GARVIC_MAX_TILE_FILES];
} GARVIC_TILELIB_STRUCT;

/* Adds the tiles of the tile file at szPath (a game path, read through the
 * data-file layer) to the library. Returns 1 when the file's tiles are in the
 * library afterwards (also when it was there already), 0 otherwise; the
 * library's callers ignore the result.
 *
 * Never fatal. Each of these reports a warning and leaves the library as it
 * was: a null library; a name that is empty or of one character (by
 * convention "0", no file); a file that cannot be found or read; a file that
 * is not a well-formed tile file; a library that already refers to
 * GARVIC_MAX_TILE_FILES other files. */
int GarvicLoadTileFile(GARVIC_TILELIB_STRUCT* ptTileLib, const char* szPath);

/* Writes the handles of the library's tiles whose key is (nOrientation,
 * nMainIndex, nSubIndex) into phTiles, at most nCapacity of them, and returns
 * how many it wrote. The order is fixed: the files in the order they were
 * loaded into the library, the tiles of one file in file order. A null
 * library, a null array, a capacity of 0 or less, or a key outside
 * orientation 0..255, main index 0..63, sub index 0..255 finds nothing. */
int GarvicFindTiles(const GARVIC_TILELIB_STRUCT* ptTileLib, int nOrientation, int nMainIndex,
                    int nSubIndex, HGARVICTILE* phTiles, int nCapacity);

/* 0 .. GARVIC_MAX_RARITY, so that a sum over the candidates of one lookup
 * always fits an int. For animated tiles, the frame number. */
int GarvicTileGetRarity(HGARVICTILE hTile);
uint32_t GarvicTileGetFlags(HGARVICTILE hTile);
/* GARVIC_SUBTILE_BYTES bytes, bottom row first (GARVIC_SUBTILE_INDEX); never
 * null. Only bits 0..5 are ever set. */
const uint8_t* GarvicTileGetSubtileFlags(HGARVICTILE hTile);
int GarvicTileGetMainIndex(HGARVICTILE hTile);
int GarvicTileGetSubIndex(HGARVICTILE hTile);

/* The palette code of an item class (its Transform or InvTrans byte) in a
 * colour: (bTransform + 1) x 256 + bColour. Never 0 (the item colour code's
 * "no colour"), and different for every pair of bytes. */
int GarvicGetItemPalette(uint8_t bTransform, uint8_t bColour);

#ifdef __cplusplus
}
#endif

#endif
