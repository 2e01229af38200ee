// Values of the descriptor language: a single token or a parenthesised list of values.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    // A deep copy, owned by the caller.
    virtual DataElement* Clone() const = 0;

    bool mIsList;
};

class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string text) : DataElement(false), mText(std::move(text)) {}
    SingleDataElement(const SingleDataElement& other) : DataElement(false), mText(other.mText) {}

    DataElement* Clone() const override { return new SingleDataElement(*this); }

    std::string mText;
};

class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);

    // Replaces the elements by deep copies of the other list's.
    void Assign(const ListDataElement& other);
    DataElement* Clone() const override { return new ListDataElement(*this); }

    // Takes ownership of the element.
    void Append(DataElement* element) { mElements.emplace_back(element); }
    size_t Size() const { return mElements.size(); }
    DataElement* At(size_t i) const { return mElements[i].get(); }

    std::vector<std::unique_ptr<DataElement>> mElements;
};

}  // namespace Lumo
