/*
 * The overlay table: one row per overlay graphic, the row being the overlay
 * number. Loaded once by the data-table manager, read-only afterwards.
 */
#ifndef QUORL_DATATBLS_OVERLAYTBLS_H
#define QUORL_DATATBLS_OVERLAYTBLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The row count overlay.txt should have; another count loads with a
 * warning. */
#define NUM_OVERLAY_CLASSES 190

#define OVERLAY_FILE_NAME_LENGTH 64 /* characters of Filename, terminator not counted */
#define OVERLAY_HEIGHTS 4

/* One overlay. Byte fields hold unsigned numbers; dword fields signed
 * ones. */
typedef struct OVERLAY_STATS_STRUCT {
    char szFilename[OVERLAY_FILE_NAME_LENGTH + 1];
    int32_t nFrames;
    uint8_t bPreDraw;
    int32_t n1ofN;
    uint8_t bDir;
    uint8_t bOpen;
    uint8_t bBeta;
    int32_t nXoffset;
    int32_t nYoffset;
    int32_t nHeight[OVERLAY_HEIGHTS]; /* Height1 to Height4 */
    int32_t nAnimRate;
    int32_t nInitRadius;
    int32_t nRadius;
    int32_t nLoopWaitTime;
    uint8_t bTrans;
    uint8_t bRed;
    uint8_t bGreen;
    uint8_t bBlue;
    uint8_t bNumDirections;
    uint8_t bLocalBlood;
} OVERLAY_STATS_STRUCT;

/* Called by the data-table manager with the whole-file buffer, which the
 * loader consumes. Every row is kept; a count other than
 * NUM_OVERLAY_CLASSES raises the warning
 * "sgnNumOverlayStats == NUM_OVERLAY_CLASSES". */
void DataTablesLoadOverlays(void* pBuffer, uint32_t dwSize);
/* Frees the rows and forgets them and their count. */
void DataTablesFreeOverlays(void);

/* The row of the overlay: without a table "sgptOverlayStats" ends the
 * process, an overlay number not below the row count (as unsigned)
 * "(UINT)eOverlay < sgnNumOverlayStats". */
OVERLAY_STATS_STRUCT* DataTablesGetOverlayStats(int32_t eOverlay);

/* Single columns of the row. Without a table each ends the process with
 * "ptStats", with an overlay number not below the row count with
 * "(UINT)eOverlay < sgnNumOverlayStats". */
int32_t DataTablesGetOverlayFrames(int32_t eOverlay);
uint8_t DataTablesGetOverlayPreDraw(int32_t eOverlay);
int32_t DataTablesGetOverlayXoffset(int32_t eOverlay);
int32_t DataTablesGetOverlayYoffset(int32_t eOverlay);
uint8_t DataTablesGetOverlayTrans(int32_t eOverlay);
/* Fills the five from InitRadius, Radius, Red, Green and Blue; 1 when the
 * radius or the init radius is not 0, else 0. */
int32_t DataTablesGetOverlayLight(int32_t eOverlay, int32_t* pnInitRadius, int32_t* pnRadius, uint8_t* pbRed,
                                  uint8_t* pbGreen, uint8_t* pbBlue);
int32_t DataTablesGetOverlay1ofN(int32_t eOverlay);
uint8_t DataTablesGetOverlayDir(int32_t eOverlay);

#ifdef __cplusplus
}

struct EXCEL_FIELD_STRUCT;
/* The column descriptor list, ended by "end". */
const EXCEL_FIELD_STRUCT* DataTablesGetOverlayFields();
#endif

#endif
