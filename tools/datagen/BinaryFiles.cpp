#include "DataGen.h"

namespace datagen {

std::string MakeAnimData() { return std::string(1024, '\0'); }

std::string MakeDirectionField() { return std::string(); }

}  // namespace datagen
