#include "board/Board.h"

#include "base/CommonUtils.h"
#include "platform/DebugLog.h"

namespace Lumo {

void Board::SetDialogWindowActive(bool active)
{
    mDialogWindowActive = active;
    plat::DebugOutput(FormatString("mDialogWindowActive()[%d]\n", int(active)));
}

}  // namespace Lumo
