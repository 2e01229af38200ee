/*
 * Hooks an edit field calls: one for entered text, and vetoes on keys, characters and whole texts,
 * which all accept by default.
 */
#pragma once
#include <string>

namespace Lumo {

class EditListener {
public:
    virtual ~EditListener() = default;

    virtual void OnTextEntered(int, const std::string&) {}
    virtual bool AcceptKey(int, int) { return true; }
    virtual bool AcceptChar(int, char) { return true; }
    virtual bool AcceptText(int, const std::string&) { return true; }
};

}  // namespace Lumo
