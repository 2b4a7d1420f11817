/* Every module header that declares exports; the export table needs them all. */
#ifndef QUORL_EXPORTS_EXPORTHEADERS_H
#define QUORL_EXPORTS_EXPORTHEADERS_H

#include "COLLISN/Collision.h"
#include "DATATBLS/DataTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/FieldTbls.h"
#include "DATATBLS/ItemBaseTbls.h"
#include "DATATBLS/ItemTbls.h"
#include "DATATBLS/LvlTbls.h"
#include "DATATBLS/MissileTbls.h"
#include "DATATBLS/ObjTbls.h"
#include "DATATBLS/OverlayTbls.h"
#include "DRLG/Drlg.h"
#include "DRLG/DrlgPreset.h"
#include "DRLG/DrlgPresetFile.h"
#include "DRLG/DrlgRoomTile.h"
#include "DUNGEON/Dungeon.h"
#include "DUNGEON/DungeonRegion.h"
#include "ENVIRONMENT/Environment.h"
#include "Excel/Excel.h"
#include "ITEMS/ItemMods.h"
#include "ITEMS/ItemRules.h"
#include "ITEMS/Items.h"
#include "ITEMS/SaveLoad.h"
#include "Logging/Logging.h"
#include "PATH/Path.h"
#include "RANDOM/Random.h"
#include "Stats/States.h"
#include "Stats/Stats.h"
#include "UNITS/Units.h"

#endif
