/*
 * Hooks a list calls on clicks, on closing and on highlight changes; each does nothing by default.
 */
#pragma once

namespace Lumo {

class ListListener {
public:
    virtual ~ListListener() = default;

    virtual void OnListClicked(int, int, int) {}
    virtual void OnListClosed(int) {}
    virtual void OnListHighlightChanged(int, int, int) {}
};

}  // namespace Lumo
