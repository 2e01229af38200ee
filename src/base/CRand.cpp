#include "base/CRand.h"

namespace Lumo {

CRand gCRand;

}  // namespace Lumo
