/*
 * Builds the manifest by appending to one string: the constructor opens the root element,
 * BeginGroup and EndGroup bracket each group's Add calls, and Text closes the root on a copy, so
 * it can be called more than once.
 */
#include "Manifest.h"

namespace contentgen {

Manifest::Manifest() : mText("<?xml version=\"1.0\"?>\n<ResourceManifest>\n") {}

void Manifest::BeginGroup(const std::string& group)
{
    mText += "  <Resources id=\"" + group + "\">\n";
}

void Manifest::EndGroup() { mText += "  </Resources>\n"; }

void Manifest::AddImage(const std::string& id, const std::string& path, const ImageSpec& spec)
{
    mText += "    <Image id=\"" + id + "\" path=\"" + path + "\"";
    // A count of 1 is left out, so a single-cel image gets neither attribute.
    if (spec.rows != 1) mText += " rows=\"" + std::to_string(spec.rows) + "\"";
    if (spec.cols != 1) mText += " cols=\"" + std::to_string(spec.cols) + "\"";
    mText += "/>\n";
}

void Manifest::AddSound(const std::string& id, const std::string& path)
{
    mText += "    <Sound id=\"" + id + "\" path=\"" + path + "\"/>\n";
}

void Manifest::AddFont(const std::string& id, const std::string& attributes)
{
    mText += "    <Font id=\"" + id + "\" " + attributes + "/>\n";
}

}  // namespace contentgen
