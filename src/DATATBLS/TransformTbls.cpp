/* The transform tables: nothing to load, nothing to free, and a getter that
 * only warns. */
#include "DATATBLS/TokTbls.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\TransformTbls";

}  // namespace

extern "C" {

void DataTablesLoadTransforms(void) {}

void DataTablesFreeTransforms(void) {}

int32_t DataTablesGetTransform(uint32_t /*dwUnused1*/, uint32_t /*dwUnused2*/) {
    TOVIK_WARN(0);
    return 0;
}

}  // extern "C"
