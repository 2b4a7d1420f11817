#include "DataGen.h"

namespace datagen {

std::vector<Table> DescribeTables() {
    std::vector<Table> vTables;
    return vTables;
}

}  // namespace datagen
