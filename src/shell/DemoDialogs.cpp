/*
 * Builds the choices and targets for the two demo-jump dialogs, and the dialogs themselves.
 * MarkerChoices turns the markers still ahead into labelled choices, and MarkerListDialog shows
 * them in a list where a double click sets mTarget. JumpToTimeDialog only holds an edit field; its
 * TypedTime text goes through JumpTimeTarget to become an update count. Both dialogs delete the
 * widgets they add, after removing them from the dialog.
 */
#include "shell/DemoDialogs.h"

#include "fonts/SysFont.h"
#include "base/CommonUtils.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

#include <algorithm>
#include <cstdlib>

namespace Lumo {
namespace {

// The list in one dialog and the edit field in the other share this control id.
constexpr int kDemoControlId = 100;

}  // namespace

std::vector<MarkerChoice> MarkerChoices(const std::vector<DemoMarker>& markers, uint32_t currentUpdate,
                                        int32_t endUpdateCount, int tickPeriod)
{
    std::vector<MarkerChoice> choices;
    for (const DemoMarker& marker : markers) {
        if (marker.updateCount <= static_cast<int32_t>(currentUpdate))
            continue;
        // This is the time left from the marker to the end. With end 6000, marker 3000 and tick
        // period 10, 3000 * 10 / 1000 = 30 seconds, shown as "(00:00:30)". Hours do not wrap at
        // 24.
        const int64_t seconds = (int64_t(endUpdateCount) - marker.updateCount) * tickPeriod / 1000;
        choices.push_back({FormatString("%s (%02d:%02d:%02d)", marker.name.c_str(), int(seconds / 3600),
                                        int(seconds / 60 % 60), int(seconds % 60)),
                           marker.updateCount});
    }
    return choices;
}

int32_t JumpTimeTarget(const std::string& text, int32_t endUpdateCount, int tickPeriod)
{
    // The bound keeps seconds * 60 from overflowing, however many fields are typed.
    constexpr int64_t kYear = 366LL * 24 * 3600;
    int64_t seconds = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string field = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Decimal digits only; a time beyond a year either way is no time within a recording.
        seconds = std::clamp<int64_t>(seconds * 60 + std::atoi(field.c_str()), -kYear, kYear);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    seconds += 1;
    // A time longer than the recording jumps to its start, a negative one to its end.
    const int64_t target = int64_t(endUpdateCount) - seconds * 1000 / std::max(tickPeriod, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(target, 0, std::max(endUpdateCount, 0)));
}

MarkerListDialog::MarkerListDialog(std::vector<MarkerChoice> choices, uint32_t currentUpdate)
    : Dialog(nullptr, nullptr, 0, true, "Marker List", "", "", BUTTONS_OK_CANCEL),
      mChoices(std::move(choices)),
      mCurrentUpdate(currentUpdate),
      mListFont(new SysFont("Tahoma", 8, false, false, false))
{
    mList = new ListWidget(kDemoControlId, mListFont, this);
    for (const MarkerChoice& choice : mChoices)
        mList->InsertLine(choice.text, false);
    AddWidget(mList);
}

MarkerListDialog::~MarkerListDialog()
{
    // The list is taken out of the dialog before it is deleted. The font goes last, as the list
    // was built with it.
    RemoveWidget(mList);
    delete mList;
    delete mListFont;
}

void MarkerListDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // The list keeps a margin of 34 on each side, and 150 of the height is left outside it.
    mList->Resize(34, 64, width - 68, height - 150);
}

void MarkerListDialog::OnListClicked(int, int index, int clickCount)
{
    // A click whose index is outside the choices is ignored.
    if (index < 0 || index >= static_cast<int>(mChoices.size()))
        return;
    mList->SetSelect(index);
    // A single click only selects. A double click on a marker that is no longer after the current
    // update also only selects.
    if (clickCount != 2 || mChoices[static_cast<size_t>(index)].updateCount <= static_cast<int32_t>(mCurrentUpdate))
        return;
    mTarget = static_cast<uint32_t>(mChoices[static_cast<size_t>(index)].updateCount);
    mResult = IdYes;
}

JumpToTimeDialog::JumpToTimeDialog(const std::string& lastTime)
    : Dialog(nullptr, nullptr, 0, true, "Jump To Time", "", "", BUTTONS_OK_CANCEL)
{
    mEdit = new EditWidget(kDemoControlId, this);
    SysFont font("Tahoma", 8, false, false, false);
    mEdit->SetFont(&font);
    mEdit->SetText(lastTime, true);
    // The highlight runs from 0 to the cursor at the end, so the whole last time is selected and
    // typing replaces it.
    mEdit->mHilitePos = 0;
    mEdit->mCursorPos = static_cast<int>(lastTime.size());
    AddWidget(mEdit);
}

JumpToTimeDialog::~JumpToTimeDialog()
{
    RemoveWidget(mEdit);
    delete mEdit;
}

void JumpToTimeDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    mEdit->Resize(34, 64, width - 68, 24);
}

// At most 500 characters of the typed text are passed on.
std::string JumpToTimeDialog::TypedTime() const { return mEdit->mString.substr(0, 500); }

}  // namespace Lumo
