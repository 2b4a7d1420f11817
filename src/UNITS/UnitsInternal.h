/*
 * What the unit module's files share: the reads of the room record that the
 * room lists and searches make, and the table columns they need.
 *
 * The room reads are the dungeon layer's getters (unit list, changed list,
 * adjacency, the room that holds a point, client and start-level tests),
 * which are plain reads of ROOM_STRUCT; they are made here on the record
 * itself. C++ only.
 */
#ifndef QUORL_UNITS_UNITSINTERNAL_H
#define QUORL_UNITS_UNITSINTERNAL_H

#include <stdint.h>

#include "DRLG/DrlgStructs.h"
#include "Platform/Platform.h"
#include "DUNGEON/Dungeon.h"
#include "UNITS/Units.h"

/* Host callbacks are tested as callable code before they are called; one
 * that is not is a fatal assertion naming it. */
#define UNITS_ASSERT_CALLABLE(pfn, text) \
    TOVIK_ASSERT_TEXT(!PlatformIsBadCodePtr(reinterpret_cast<const void*>(pfn)), text)

/* ---- Room reads ------------------------------------------------------------ */

/* The head of the room's unit list. */
static inline UNIT_STRUCT** UnitsRoomGetUnitList(ROOM_STRUCT* hRoom) { return &hRoom->ptUnitFirst; }

/* The head of the room's changed list; with bMark the act learns that a
 * room's changed list was taken for marking. */
static inline UNIT_STRUCT** UnitsRoomGetChangedList(ROOM_STRUCT* hRoom, int32_t bMark) {
    if (bMark && hRoom->ptAct) {
        hRoom->ptAct->bUnitsChanged = 1;
    }
    return &hRoom->ptChangedFirst;
}

/* A room of a client act keeps no changed list. */
static inline int32_t UnitsRoomIsClient(const ROOM_STRUCT* hRoom) {
    return (hRoom->dwFlags & ROOM_FLAG_CLIENT) != 0;
}

/* Game rectangles are half-open. */
static inline int32_t UnitsRoomHolds(const ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    const ROOM_COORDS_STRUCT& tCoords = hRoom->tCoords;
    return nX >= tCoords.nGameX && nX < tCoords.nGameX + tCoords.nSizeGameX && nY >= tCoords.nGameY &&
           nY < tCoords.nGameY + tCoords.nSizeGameY;
}

/* The room that holds the point: hRoom itself, else the first entry of its
 * adjacency array that does; null when none (or no room). */
static inline ROOM_STRUCT* UnitsFindRoomGame(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    if (!hRoom) {
        return nullptr;
    }
    if (UnitsRoomHolds(hRoom, nX, nY)) {
        return hRoom;
    }
    for (uint32_t ii = 0; ii < hRoom->nAdjRooms; ++ii) {
        ROOM_STRUCT* hAdjacent = hRoom->pptAdjRooms[ii];
        if (hAdjacent && UnitsRoomHolds(hAdjacent, nX, nY)) {
            return hAdjacent;
        }
    }
    return nullptr;
}

/* 1 when the room's level is the first level of an act (1, 40, 75, 103); a
 * missing room, generator room or level counts as level 0. */
static inline int32_t UnitsRoomIsActStartLevel(const ROOM_STRUCT* hRoom) {
    int32_t eLevelId = 0;
    if (hRoom && hRoom->ptDrlgRoom && hRoom->ptDrlgRoom->ptDrlgLevel) {
        eLevelId = hRoom->ptDrlgRoom->ptDrlgLevel->eLevelId;
    }
    return eLevelId == 1 || eLevelId == 40 || eLevelId == 75 || eLevelId == 103;
}

/* ---- Table columns ----------------------------------------------------------- */

/* The table reads of sizes, masks and find rules, by the unit's class. The
 * object and missile reads are defined beside the unit's object accessors
 * (UnitTableRows.cpp); the monster reads beside the unit's other monster
 * accessors (UnitMonsterRows.cpp). The unit module calls them only through
 * its parts table (UnitsParts.h). */

/* Monsters SizeX and SizeY. */
void UnitsGetMonsterSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
/* Objects SizeX and SizeY of the row their object record points to. */
void UnitsGetObjectSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
/* Missiles Size twice. */
void UnitsGetMissileSize(UNIT_STRUCT* hUnit, int32_t* pnSizeX, int32_t* pnSizeY);
/* An object's collision bits from its row (doors, vision and missile
 * blockers, the marked sub-class). */
uint32_t UnitsGetObjectCollisionMask(UNIT_STRUCT* hUnit);
/* A monster whose row has eLUndead or eHUndead. */
int32_t UnitsIsUndeadMonster(UNIT_STRUCT* hUnit);
/* A missile whose row has Explosion. */
int32_t UnitsMissileHasExplosion(UNIT_STRUCT* hUnit);


#endif
