// The fonts of the font ids, as the attributes of their manifest elements.
#pragma once
#include <string>

namespace contentgen {

// The attributes after the id, for instance: path="!sys:DejaVu Sans" size="14".
std::string FontAttributes(const std::string& id);

}  // namespace contentgen
