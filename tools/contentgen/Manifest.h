// Writes the resource manifest, "properties/resources.xml", one element per id. The XML
// reader takes a valueless attribute before "/>" only with a blank between them, and a
// quoted value ending in '/' as the end of the tag, so every element is written as
// <Kind id="..." attribute="value" .../> with plain file names.
#pragma once
#include <string>

#include "ImageArt.h"

namespace contentgen {

class Manifest {
public:
    Manifest();

    void BeginGroup(const std::string& group);
    void EndGroup();
    void AddImage(const std::string& id, const std::string& path, const ImageSpec& spec);
    void AddSound(const std::string& id, const std::string& path);
    void AddFont(const std::string& id, const std::string& attributes);

    // The whole file, once every group is ended.
    std::string Text() const { return mText + "</ResourceManifest>\n"; }

private:
    std::string mText;
};

}  // namespace contentgen
