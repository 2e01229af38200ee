// The XML parser over a file of any bytes: every element until the end or the first error.
#include "FuzzInput.h"
#include "resources/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteScratch("input.xml", data, size);
    Lumo::XMLParser parser;
    if (!parser.OpenFile(path)) return 0;
    Lumo::XMLElement element;
    while (parser.NextElement(&element)) {
    }
    return 0;
}
