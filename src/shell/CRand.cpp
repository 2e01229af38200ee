#include "shell/CRand.h"

namespace Lumo {

CRand gCRand;

}  // namespace Lumo
