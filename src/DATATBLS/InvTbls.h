/*
 * The item container layouts: inventory (one row per inventory kind: the
 * panel, its item grid and the ten body-location boxes) and belts (one row
 * per belt kind: how many boxes it gives and where each lies). Every
 * rectangle is in screen coordinates; the library only stores them and
 * hands out copies. Loaded once by the data-table manager, read-only
 * afterwards.
 */
#ifndef QUORL_DATATBLS_INVTBLS_H
#define QUORL_DATATBLS_INVTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Body-location boxes of an inventory row, in this order. */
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
#define NUM_INVENTORY_SLOTS 10

#define NUM_BELT_BOXES 16

/* Dword fields hold signed numbers, byte fields unsigned ones. */
typedef struct INVENTORY_RECT_STRUCT {
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
} INVENTORY_RECT_STRUCT;

typedef struct INVENTORY_GRID_STRUCT {
    uint8_t bGridRows; /* gridRows */
    uint8_t bGridCols; /* gridCols */
    int32_t nGridLeft;
    int32_t nGridRight;
    int32_t nGridTop;
    int32_t nGridBottom;
    uint8_t bGridBoxWidth; /* the size of one cell */
    uint8_t bGridBoxHeight;
} INVENTORY_GRID_STRUCT;

typedef struct INVENTORY_SLOT_STRUCT {
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
    uint8_t bWidth;
    uint8_t bHeight;
} INVENTORY_SLOT_STRUCT;

typedef struct INVENTORY_INIT_STATS_STRUCT {
    INVENTORY_RECT_STRUCT tInventory; /* invLeft .. invBottom */
    INVENTORY_GRID_STRUCT tGrid;
    INVENTORY_SLOT_STRUCT tSlots[NUM_INVENTORY_SLOTS]; /* rArm, torso, lArm, head, neck, rHand, lHand, belt, feet, gloves */
} INVENTORY_INIT_STATS_STRUCT;

typedef struct BELT_RECT_STRUCT {
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
} BELT_RECT_STRUCT;

typedef struct BELT_INIT_STATS_STRUCT {
    uint8_t bNumBoxes; /* the boxes the belt gives; all sixteen are kept */
    BELT_RECT_STRUCT tBoxes[NUM_BELT_BOXES];
} BELT_INIT_STATS_STRUCT;

/* Called by the data-table manager with the whole-file buffer, which the
 * loader consumes. */
void DataTablesLoadInventory(void* pBuffer, uint32_t dwSize);
void DataTablesLoadBelts(void* pBuffer, uint32_t dwSize);
/* Free the rows and forget them. */
void DataTablesFreeInventory(void);
void DataTablesFreeBelts(void);

/* Copies of one inventory row's blocks. Without a table the process ends
 * with "sgptInventoryInitStats", with a row index not below the row count
 * (as unsigned) with "ptStats", with a box number outside 0 to 9 with
 * "ptBodyStats". */
void DataTablesGetInventoryRect(int32_t nIndex, INVENTORY_RECT_STRUCT* ptRect);
void DataTablesGetInventoryGrid(int32_t nIndex, INVENTORY_GRID_STRUCT* ptGrid);
void DataTablesGetInventorySlot(int32_t nIndex, INVENTORY_SLOT_STRUCT* ptSlot, int32_t nSlot);

/* Copies of a belt row and of one of its boxes. Without a table, or with a
 * row index not below the row count (as unsigned), the process ends with
 * "sgptBeltInitStats + nIndex" (the box copy first asserts
 * "sgptBeltInitStats" for the table); a box number outside 0 to 15 ends it
 * with "ptBoxStats". */
void DataTablesGetBeltInitStats(int32_t nIndex, BELT_INIT_STATS_STRUCT* ptBelt);
void DataTablesGetBeltBox(int32_t nIndex, BELT_RECT_STRUCT* ptBox, int32_t nBox);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor lists, each ended by "end". */
const EXCEL_FIELD_STRUCT* DataTablesGetInventoryFields();
const EXCEL_FIELD_STRUCT* DataTablesGetBeltFields();
/* Row counts (0 without a table). */
int32_t DataTablesGetInventoryCount();
int32_t DataTablesGetBeltCount();
#endif

#endif
