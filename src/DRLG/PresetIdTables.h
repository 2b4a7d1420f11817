/*
 * The act-relative id tables of preset map files, and the item code slots.
 *
 * Preset files from version 5 on name monsters and objects by a small
 * per-act index, so that one file format serves every act's content. These
 * tables turn (act, index) into a monster class (row of the monster table)
 * or an object class (row of the object table). A row's used entries come
 * first and zeros fill the rest; class 410 marks an entry whose units are
 * dropped. The parser and the data-set generator read the same tables, so
 * the generated files and their parsed units agree.
 *
 * Besides the entries every act must have (see the static checks below),
 * the contents are this data set's own content.
 */
#ifndef QUORL_DRLG_PRESETIDTABLES_H
#define QUORL_DRLG_PRESETIDTABLES_H

#include <cstdint>

constexpr int DRLG_PRESET_ACTS = 4;
constexpr int DRLG_PRESET_ACT_OBJECTS = 135;
constexpr int DRLG_PRESET_ACT_MONSTERS = 60;
constexpr int DRLG_PRESET_ITEM_CODES = 157;

/* The class that marks a dropped entry, in both tables. */
constexpr int32_t DRLG_PRESET_DROPPED_CLASS = 410;

/* In the third act two monster entries stand for objects. */
constexpr int DRLG_PRESET_OBJECT_MONSTER_ACT = 2;
constexpr int32_t DRLG_PRESET_OBJECT_MONSTER_A = 297; /* becomes object 382 */
constexpr int32_t DRLG_PRESET_OBJECT_MONSTER_OBJECT_A = 382;
constexpr int32_t DRLG_PRESET_OBJECT_MONSTER_B = 366; /* becomes object 404 */
constexpr int32_t DRLG_PRESET_OBJECT_MONSTER_OBJECT_B = 404;

/* Used entries per act. */
constexpr int gnPresetActObjectsUsed[DRLG_PRESET_ACTS] = {113, 135, 116, 66};
constexpr int gnPresetActMonstersUsed[DRLG_PRESET_ACTS] = {47, 59, 39, 28};

/* Each act's row holds the class of its arrival object (object table
 * SubClass 0x40: the start room of a preset level) at this index. */
constexpr int DRLG_PRESET_ARRIVAL_OBJECT_INDEX = 8;
constexpr int32_t gnPresetArrivalObjects[DRLG_PRESET_ACTS] = {119, 120, 156, 157};

struct DRLG_PRESET_ID_TABLES_STRUCT {
    int32_t anObjects[DRLG_PRESET_ACTS][DRLG_PRESET_ACT_OBJECTS];
    int32_t anMonsters[DRLG_PRESET_ACTS][DRLG_PRESET_ACT_MONSTERS];
};

constexpr DRLG_PRESET_ID_TABLES_STRUCT sMakePresetIdTables() {
    DRLG_PRESET_ID_TABLES_STRUCT t{};
    for (int a = 0; a < DRLG_PRESET_ACTS; ++a) {
        /* Objects: classes 1 .. 409, never the dropped class by accident. */
        for (int i = 0; i < gnPresetActObjectsUsed[a]; ++i) {
            t.anObjects[a][i] = 1 + (a * 101 + i * 37 + 11) % 409;
        }
        t.anObjects[a][DRLG_PRESET_ARRIVAL_OBJECT_INDEX] = gnPresetArrivalObjects[a];
        /* Monsters: classes 1 .. 390 (below the town people), never the two
         * that stand for objects by accident. */
        for (int i = 0; i < gnPresetActMonstersUsed[a]; ++i) {
            int32_t nClass = 1 + (a * 97 + i * 7) % 390;
            if (nClass == DRLG_PRESET_OBJECT_MONSTER_A || nClass == DRLG_PRESET_OBJECT_MONSTER_B) {
                ++nClass;
            }
            t.anMonsters[a][i] = nClass;
        }
    }
    const int32_t anFirstObjects[] = {12, 37, 39, 35, 36};
    for (int i = 0; i < 5; ++i) {
        t.anObjects[0][i] = anFirstObjects[i];
    }
    for (int i = 5; i <= 7; ++i) {
        t.anObjects[3][i] = DRLG_PRESET_DROPPED_CLASS;
    }
    /* The first act's rows also hold every class that preset rooms keep
     * only by chance, so the data set's files can carry each of them. */
    t.anMonsters[0][29] = 204;
    t.anMonsters[0][30] = 205;
    t.anMonsters[0][31] = 371;
    t.anMonsters[0][32] = 372;
    t.anObjects[0][62] = 261;
    t.anObjects[0][63] = 196;
    t.anObjects[0][64] = 418;
    t.anMonsters[0][17] = DRLG_PRESET_DROPPED_CLASS;
    t.anMonsters[0][18] = DRLG_PRESET_DROPPED_CLASS;
    t.anMonsters[DRLG_PRESET_OBJECT_MONSTER_ACT][15] = DRLG_PRESET_OBJECT_MONSTER_A;
    t.anMonsters[DRLG_PRESET_OBJECT_MONSTER_ACT][21] = DRLG_PRESET_OBJECT_MONSTER_B;
    return t;
}

inline constexpr DRLG_PRESET_ID_TABLES_STRUCT gtPresetIdTables = sMakePresetIdTables();

/* Item codes by preset item index: only slot 0 holds a code; the parser
 * lower-cases it and fills it with blanks to four bytes ("hdm "). */
inline constexpr char gszPresetItemCodes[DRLG_PRESET_ITEM_CODES][4] = {"HDM"};

constexpr int sPresetRowCount(const int32_t* pnRow, int nSize) {
    int n = 0;
    while (n < nSize && pnRow[n] != 0) {
        ++n;
    }
    return n;
}

static_assert(gtPresetIdTables.anObjects[0][0] == 12 && gtPresetIdTables.anObjects[0][4] == 36);
static_assert(gtPresetIdTables.anObjects[3][5] == 410 && gtPresetIdTables.anObjects[3][7] == 410);
static_assert(gtPresetIdTables.anMonsters[0][17] == 410 && gtPresetIdTables.anMonsters[0][18] == 410);
static_assert(gtPresetIdTables.anMonsters[2][15] == 297 && gtPresetIdTables.anMonsters[2][21] == 366);
static_assert(sPresetRowCount(gtPresetIdTables.anObjects[0], DRLG_PRESET_ACT_OBJECTS) == 113);
static_assert(sPresetRowCount(gtPresetIdTables.anObjects[1], DRLG_PRESET_ACT_OBJECTS) == 135);
static_assert(sPresetRowCount(gtPresetIdTables.anObjects[2], DRLG_PRESET_ACT_OBJECTS) == 116);
static_assert(sPresetRowCount(gtPresetIdTables.anObjects[3], DRLG_PRESET_ACT_OBJECTS) == 66);
static_assert(sPresetRowCount(gtPresetIdTables.anMonsters[0], DRLG_PRESET_ACT_MONSTERS) == 47);
static_assert(sPresetRowCount(gtPresetIdTables.anMonsters[1], DRLG_PRESET_ACT_MONSTERS) == 59);
static_assert(sPresetRowCount(gtPresetIdTables.anMonsters[2], DRLG_PRESET_ACT_MONSTERS) == 39);
static_assert(sPresetRowCount(gtPresetIdTables.anMonsters[3], DRLG_PRESET_ACT_MONSTERS) == 28);

#endif
