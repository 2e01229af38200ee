// The list of player profiles that the "Change player" link opens, the current player's
// line selected.
#pragma once
#include "widgets/ButtonListener.h"
#include "widgets/ListListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class Image;
class ListWidget;
class ScrollbarWidget;
class WelcomePlayerBox;

class ChoosePlayerBox : public Widget, public ButtonListener, public ListListener {
public:
    static constexpr int kListId = 2;
    static constexpr int kScrollbarId = 3;

    explicit ChoosePlayerBox(WelcomePlayerBox* owner);
    ~ChoosePlayerBox() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnListClicked(int id, int line, int clickCount) override;
    void Close();

    Image* mImage;
    WelcomePlayerBox* mOwner;  // null once the owner has let it go
    ListWidget* mList;
    ScrollbarWidget* mScrollbar;
};

}  // namespace Lumo
