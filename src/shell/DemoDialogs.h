// The playback tools that jump within a demo: "Marker List" lists the markers still ahead
// and jumps to the one double-clicked; "Jump To Time" takes a time counted back from the end
// of the recording. A jump is a fast-forward to an update count.
#pragma once
#include "shell/DemoStream.h"
#include "widgets/Dialog.h"
#include "widgets/EditListener.h"
#include "widgets/ListListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class EditWidget;
class ListWidget;

struct MarkerChoice {
    std::string text;  // name and "(hh:mm:ss)" before the end of the recording
    int32_t updateCount = 0;
};

// The markers after the current update, in file order.
std::vector<MarkerChoice> MarkerChoices(const std::vector<DemoMarker>& markers, uint32_t currentUpdate,
                                        int32_t endUpdateCount, int tickPeriod);

// The update count of a time typed as fields separated by ':' (each a decimal number,
// anything else 0), counted back from the end; one second is added, so 0 is one second
// before the end. The target lies within the recording, from 0 to its end.
int32_t JumpTimeTarget(const std::string& text, int32_t endUpdateCount, int tickPeriod);

class MarkerListDialog : public Dialog, public ListListener {
public:
    MarkerListDialog(std::vector<MarkerChoice> choices, uint32_t currentUpdate);
    ~MarkerListDialog() override;

    // A double click on a marker still ahead chooses it and ends the dialog.
    void OnListClicked(int id, int index, int clickCount) override;
    void Resize(int x, int y, int width, int height) override;

    ListWidget* mList;
    std::vector<MarkerChoice> mChoices;
    uint32_t mCurrentUpdate;
    // The chosen marker's update count; 0 until one is chosen.
    uint32_t mTarget = 0;

private:
    Font* mListFont;
};

class JumpToTimeDialog : public Dialog, public EditListener {
public:
    // Shows the time typed last, selected.
    explicit JumpToTimeDialog(const std::string& lastTime);
    ~JumpToTimeDialog() override;

    void Resize(int x, int y, int width, int height) override;
    std::string TypedTime() const;

    EditWidget* mEdit;
};

}  // namespace Lumo
