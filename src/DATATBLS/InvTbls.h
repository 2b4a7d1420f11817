/*
 * The inventory layout table (one row per inventory kind: the panel, its
 * item grid and the ten body-location boxes) and the belts table (one row
 * per belt kind: its box count and sixteen boxes). The rectangles are screen
 * coordinates the library only keeps; the inventory reads the grid size and
 * the box count. Loaded once by the data-table manager, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_INVTBLS_H
#define QUORL_DATATBLS_INVTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_INVENTORY_SLOTS 10
#define NUM_BELT_BOXES 16

/* Body-location boxes of an inventory row, in column order. */
#define INVENTORY_SLOT_RARM 0
#define INVENTORY_SLOT_TORSO 1
#define INVENTORY_SLOT_LARM 2
#define INVENTORY_SLOT_HEAD 3
#define INVENTORY_SLOT_NECK 4
#define INVENTORY_SLOT_RHAND 5
#define INVENTORY_SLOT_LHAND 6
#define INVENTORY_SLOT_BELT 7
#define INVENTORY_SLOT_FEET 8
#define INVENTORY_SLOT_GLOVES 9

/* Dwords hold signed numbers, bytes unsigned ones; fields in this order,
 * natural alignment. */
typedef struct INVENTORY_RECT_STRUCT {
    int32_t nLeft, nRight, nTop, nBottom;
} INVENTORY_RECT_STRUCT;

/* The two count bytes: the inventory reads the first (gridRows) as the
 * grid's width in cells and the second (gridCols) as its height. */
typedef struct INVENTORY_GRID_STRUCT {
    uint8_t bGridRows;
    uint8_t bGridCols;
    int32_t nLeft, nRight, nTop, nBottom;
    uint8_t bBoxWidth;
    uint8_t bBoxHeight;
} INVENTORY_GRID_STRUCT;

typedef struct INVENTORY_SLOT_STRUCT {
    int32_t nLeft, nRight, nTop, nBottom;
    uint8_t bWidth;
    uint8_t bHeight;
} INVENTORY_SLOT_STRUCT;

typedef struct INVENTORY_INIT_STATS_STRUCT {
    INVENTORY_RECT_STRUCT tInventory;
    INVENTORY_GRID_STRUCT tGrid;
    INVENTORY_SLOT_STRUCT tSlots[NUM_INVENTORY_SLOTS];
} INVENTORY_INIT_STATS_STRUCT;

typedef struct BELT_RECT_STRUCT {
    int32_t nLeft, nRight, nTop, nBottom;
} BELT_RECT_STRUCT;

typedef struct BELT_INIT_STATS_STRUCT {
    uint8_t bNumBoxes;
    BELT_RECT_STRUCT tBoxes[NUM_BELT_BOXES];
} BELT_INIT_STATS_STRUCT;

/* Called by the data-table manager with the whole-file buffer, which the
 * loader consumes; every row is kept. */
void DataTablesLoadInventory(void* pBuffer, uint32_t dwSize);
void DataTablesLoadBelts(void* pBuffer, uint32_t dwSize);
/* Free the rows and forget them (and the inventory row count). */
void DataTablesFreeInventory(void);
void DataTablesFreeBelts(void);

/* Copies of one row's blocks. Without the inventory table each ends the
 * process with "sgptInventoryInitStats", a row not below the row count (as
 * unsigned) with "ptStats", a body-location box outside 0 to 9 with
 * "ptBodyStats". */
void DataTablesGetInventoryRect(int32_t nIndex, INVENTORY_RECT_STRUCT* ptRect);
void DataTablesGetInventoryGrid(int32_t nIndex, INVENTORY_GRID_STRUCT* ptGrid);
void DataTablesGetInventorySlot(int32_t nIndex, INVENTORY_SLOT_STRUCT* ptSlot, int32_t nSlot);
/* Without the belts table "sgptBeltInitStats" (the box getter) or
 * "sgptBeltInitStats + nIndex" (the row getter); a row not below the row
 * count (as unsigned) "sgptBeltInitStats + nIndex", a box outside 0 to 15
 * "ptBoxStats". */
void DataTablesGetBeltInitStats(int32_t nIndex, BELT_INIT_STATS_STRUCT* ptBelt);
void DataTablesGetBeltBox(int32_t nIndex, BELT_RECT_STRUCT* ptBox, int32_t nBox);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor lists, ended by "end". */
const EXCEL_FIELD_STRUCT* DataTablesGetInventoryFields();
const EXCEL_FIELD_STRUCT* DataTablesGetBeltFields();
#endif

#endif
