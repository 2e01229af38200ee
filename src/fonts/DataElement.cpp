/*
 * Copying a list deep-copies its elements through Clone, so source and copy never share an
 * element.
 */
#include "fonts/DataElement.h"

namespace Lumo {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true)
{
    Assign(other);
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    Assign(other);
    return *this;
}

void ListDataElement::Assign(const ListDataElement& other)
{
    // Self-assignment must stop here, or clearing would destroy the elements about to be copied.
    if (&other == this)
        return;
    mElements.clear();
    mElements.reserve(other.mElements.size());
    for (const auto& element : other.mElements)
        mElements.emplace_back(element->Clone());
}

}  // namespace Lumo
