#include "COLLISN/Collision.h"
#include "DATATBLS/FieldTbls.h"

/* The path test sits in a file of its own because it reads the collision
 * maps, which the rest of the field does not need. */

extern "C" {

int32_t DataTablesFieldTestPath(FIELD_STRUCT* ptField, struct ROOM_STRUCT* hRoom, int32_t nX,
                                int32_t nY, uint16_t wMask) {
    if (!hRoom) {
        return 0;
    }
    if (CollisionGetMask(hRoom, nX, nY, wMask) != 0) {
        return 1;
    }
    /* A walk that reaches the centre visits each cell at most once, so it
     * moves fewer times than the grid has cells; one that moves more often
     * runs in a circle. */
    int32_t nMovesLeft = DataTablesFieldGetCellCount();
    for (;;) {
        FIELD_STEP_RESULT eStep = DataTablesFieldTryStep(ptField, &nX, &nY);
        if (eStep == FIELD_STEP_ARRIVED) {
            return 0;
        }
        if (eStep == FIELD_STEP_BLOCKED || CollisionGetMask(hRoom, nX, nY, wMask) != 0) {
            return 1;
        }
        if (--nMovesLeft <= 0) {
            return 1;
        }
    }
}

}  // extern "C"
