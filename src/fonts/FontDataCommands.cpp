// The commands of font descriptor files.
#include "fonts/FontData.h"

#include "fonts/FontHost.h"
#include "graphics/MemoryImage.h"
#include "base/CommonUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <strings.h>

namespace Lumo {

namespace {

// The element must not be a list; the cast is unchecked.
const std::string& TextOf(const DataElement* element)
{
    return static_cast<const SingleDataElement*>(element)->mText;
}

// A layer image's file, named relative to the descriptor's folder.
std::string LayerImagePath(const std::string& file, const std::string& descriptorPath)
{
    // Relative names are taken from the folder holding the descriptor, not from the working
    // folder.
    return ResolveRelativePath(file, PathDirectory(descriptorPath, false));
}

// Runs only the commands that name layer images, and keeps their files.
class ImageFileScan : public DescParser {
public:
    explicit ImageFileScan(const std::string& path) : mSourcePath(path) {}

    // Always true, so the read continues past every command this scan ignores. Define is never run
    // here, so no definitions exist for ResolveToString to substitute.
    bool RunCommand(ListDataElement* command) override
    {
        std::string file;
        if (command->Size() >= 3 && strcasecmp(TextOf(command->At(0)).c_str(), "LayerSetImage") == 0 &&
            !command->At(2)->mIsList && ResolveToString(command->At(2), &file))
            mFiles.push_back(LayerImagePath(file, mSourcePath));
        return true;
    }

    std::string mSourcePath;
    std::vector<std::string> mFiles;
};

unsigned char CharOf(const std::string& key, size_t i)
{
    // Read as unsigned, so bytes above 127 index entries 128 to 255 rather than negative ones.
    return static_cast<unsigned char>(key[i]);
}

}  // namespace

// One command being run. Handlers return false only after reporting their own message; a
// parameter that does not read sets a flag instead.
struct FontCommand {
    FontData& data;
    ListDataElement& params;
    // Read by RunCommand only after the handler returns true. A bad parameter is reported before a
    // size mismatch.
    bool invalidParameter = false;
    bool listSizeMismatch = false;

    const DataElement* At(size_t n) const { return params.At(n); }

    bool Name(size_t n, std::string* out)
    {
        if (At(n)->mIsList)
            return Fail();
        *out = UppercaseCopy(TextOf(At(n)));
        return true;
    }
    bool Layer(size_t n, FontLayer** out)
    {
        return data.GetLayerFromElement(At(n), out) || Fail();
    }
    bool Int(size_t n, int* out)
    {
        return (!At(n)->mIsList && ParseInt(TextOf(At(n)), *out)) || Fail();
    }
    bool String(size_t n, std::string* out)
    {
        return data.ResolveToString(At(n), out) || Fail();
    }
    bool StringList(size_t n, std::vector<std::string>* out)
    {
        return data.GetValueAsStringList(At(n), out) || Fail();
    }
    bool IntList(size_t n, std::vector<int>* out, size_t exactSize = 0)
    {
        // An exactSize of 0 accepts any length. For example, IntList(2, &base, 4) refuses a
        // three-number list.
        return (data.ResolveToIntList(At(n), out) && (exactSize == 0 || out->size() == exactSize)) ||
               Fail();
    }
    bool List(size_t n, ListDataElement* out)
    {
        return data.GetValueAsList(At(n), out) || Fail();
    }
    bool Colour(size_t n, Color* out)
    {
        return data.GetColorFromElement(At(n), out) || Fail();
    }
    bool SameSize(size_t a, size_t b)
    {
        // Sets a flag, like Fail, instead of reporting, so the handler can return true and
        // RunCommand reports the mismatch.
        if (a != b)
            listSizeMismatch = true;
        return a == b;
    }
    bool Fail()
    {
        invalidParameter = true;
        return false;
    }
};

namespace {

using Handler = bool (*)(FontCommand&);

bool Define(FontCommand& cmd)
{
    const DataElement* name = cmd.At(1);
    // A literal token such as a number or a quoted string cannot serve as a name.
    if (name->mIsList || DescParser::IsLiteralToken(TextOf(name))) {
        cmd.Fail();
        return true;
    }
    const std::string key = UppercaseCopy(TextOf(name));
    FontData& data = cmd.data;
    // Erased before the value is looked up. So "Define A A" finds no A and stores the plain token
    // A.
    data.mDefinitions.erase(key);
    const DataElement* value = cmd.At(2);
    if (!value->mIsList) {
        const DataElement* definition = data.LookupDefinition(TextOf(value));
        // A token that names a definition copies that definition's value now. Redefining the
        // source later leaves this one unchanged.
        data.mDefinitions[key].reset(definition ? definition->Clone() : value->Clone());
        return true;
    }
    auto list = std::make_unique<ListDataElement>();
    // On failure the resolver has reported its own error, so false ends the command without the
    // flag messages.
    if (!data.ResolveToList(static_cast<const ListDataElement*>(value), list.get()))
        return false;
    data.mDefinitions[key] = std::move(list);
    return true;
}

// Builds a list of rectangles laid side by side. For example, base (10 0 0 16) with widths (4 5)
// gives (10 0 4 16) and (14 0 5 16). The result is stored under the name, replacing any earlier
// value.
bool CreateHorzSpanRectList(FontCommand& cmd)
{
    std::string key;
    std::vector<int> base;
    std::vector<int> widths;
    if (!cmd.Name(1, &key) || !cmd.IntList(2, &base, 4) || !cmd.IntList(3, &widths))
        return true;
    auto rects = std::make_unique<ListDataElement>();
    // In 64 bits: a span that runs past the int limit does not read.
    int64_t x = base[0];
    for (int width : widths) {
        // Checked before each rectangle is made. The first x is base[0], an int, and only the
        // running sum can leave the int range.
        if (x < INT_MIN || x > INT_MAX) {
            cmd.Fail();
            return true;
        }
        auto* rect = new ListDataElement();
        for (int64_t value : {x, int64_t{base[1]}, int64_t{width}, int64_t{base[3]}})
            rect->Append(new SingleDataElement(std::to_string(value)));
        rects->Append(rect);
        x += width;
    }
    cmd.data.mDefinitions[key] = std::move(rects);
    return true;
}

bool SetDefaultPointSize(FontCommand& cmd)
{
    int size = 0;
    if (cmd.Int(1, &size))
        cmd.data.mDefaultPointSize = size;
    return true;
}

bool SetCharMap(FontCommand& cmd)
{
    std::vector<std::string> from;
    std::vector<std::string> to;
    if (!cmd.StringList(1, &from) || !cmd.StringList(2, &to) || !cmd.SameSize(from.size(), to.size()))
        return true;
    // Each pair needs one character on each side. A longer entry is flagged while the other pairs
    // are still applied.
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i].size() == 1 && to[i].size() == 1)
            cmd.data.mCharMap[CharOf(from[i], 0)] = CharOf(to[i], 0);
        else
            cmd.Fail();
    }
    return true;
}

bool CreateLayer(FontCommand& cmd)
{
    std::string name;
    if (!cmd.Name(1, &name))
        return true;
    // A duplicate name is reported directly, not through the flags.
    if (cmd.data.mLayerMap.count(name))
        return cmd.data.Error("Layer Already Exists");
    cmd.data.AddLayer(name, nullptr);
    return true;
}

bool CreateLayerFrom(FontCommand& cmd)
{
    std::string name;
    FontLayer* source = nullptr;
    if (!cmd.Name(1, &name) || !cmd.Layer(2, &source))
        return true;
    if (cmd.data.mLayerMap.count(name))
        return cmd.data.Error("Layer Already Exists");
    cmd.data.AddLayer(name, source);
    return true;
}

// Tags are appended, so repeated commands accumulate them. Tags are upper-cased to match the tags
// of ImageFont.
bool AppendTags(FontCommand& cmd, std::vector<std::string> FontLayer::*tags)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> list;
    if (!cmd.Layer(1, &layer) || !cmd.StringList(2, &list))
        return true;
    for (const std::string& tag : list)
        (layer->*tags).push_back(UppercaseCopy(tag));
    return true;
}

bool LayerRequireTags(FontCommand& cmd)
{
    return AppendTags(cmd, &FontLayer::mRequiredTags);
}

bool LayerExcludeTags(FontCommand& cmd)
{
    return AppendTags(cmd, &FontLayer::mExcludedTags);
}

bool LayerPointRange(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    int low = 0;
    int high = 0;
    // A high value of -1 leaves the range unbounded above when layers are chosen.
    if (cmd.Layer(1, &layer) && cmd.Int(2, &low) && cmd.Int(3, &high)) {
        layer->mMinPointSize = low;
        layer->mMaxPointSize = high;
    }
    return true;
}

// Commands that set one int field of a layer.
template <int FontLayer::*Field>
bool SetLayerInt(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (cmd.Layer(1, &layer) && cmd.Int(2, &value))
        layer->*Field = value;
    return true;
}

template <Color FontLayer::*Field>
bool SetLayerColor(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    Color colour;
    if (cmd.Layer(1, &layer) && cmd.Colour(2, &colour))
        layer->*Field = colour;
    return true;
}

bool LayerSetImage(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::string file;
    if (!cmd.Layer(1, &layer) || !cmd.String(2, &file))
        return true;
    FontData& data = cmd.data;
    // A legacy font has no application to load images through.
    if (!data.mApp)
        return data.Error("Failed to Load Image");
    const std::string path = LayerImagePath(file, data.mSourcePath);
    bool isNew = false;
    // Only the call that created the cache entry converts the image. Later fonts share the already
    // converted image.
    SharedImageHandle image = data.mApp->AcquireSharedImage(path, "", &isNew);
    if (!image.GetImage())
        return data.Error("Failed to Load Image");
    if (isNew)
        image.GetMemoryImage()->ConvertToPalette();
    layer->mImage = image;
    return true;
}

bool LayerSetDrawMode(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!cmd.Layer(1, &layer) || !cmd.Int(2, &mode))
        return true;
    // Only 0 and 1 are accepted; the default of -1, which keeps the drawing context's mode, cannot
    // be set again.
    if (mode == 0 || mode == 1)
        layer->mDrawMode = mode;
    else
        cmd.Fail();
    return true;
}

bool LayerSetOffset(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (cmd.Layer(1, &layer) && cmd.IntList(2, &offset, 2))
        layer->mOffset = Point{offset[0], offset[1]};
    return true;
}

// The commands that pair a list of characters with a list of values. Reads the layer and
// both lists; false ends the command (its flags tell why).
template <typename Values, typename ReadValues>
bool ReadPairs(FontCommand& cmd, FontLayer** layer, std::vector<std::string>* keys, Values* values,
               ReadValues readValues)
{
    // Short-circuits, so a later list is not read once an earlier one fails. The sizes are
    // compared only after both lists read.
    return cmd.Layer(1, layer) && cmd.StringList(2, keys) && readValues(values) &&
           cmd.SameSize(keys->size(), values->size());
}

// Commands that set one int field of a character from an int list.
template <int LayerCharInfo::*Field>
bool SetCharInts(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> keys;
    std::vector<int> values;
    if (!ReadPairs(cmd, &layer, &keys, &values,
                   [&](std::vector<int>* out) { return cmd.IntList(3, out); }))
        return true;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Each key must be a single character. Longer keys are flagged while the other pairs still
        // apply.
        if (keys[i].size() == 1)
            layer->mChars[CharOf(keys[i], 0)].*Field = values[i];
        else
            cmd.Fail();
    }
    return true;
}

bool LayerSetImageMap(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> keys;
    ListDataElement rects;
    // The rectangles stay unresolved as a list here; each is resolved to four ints below.
    if (!cmd.Layer(1, &layer) || !cmd.StringList(2, &keys) || !cmd.List(3, &rects) ||
        !cmd.SameSize(keys.size(), rects.Size()))
        return true;
    Image* image = layer->mImage.GetImage();
    // The bounds check needs the image, so LayerSetImage must come before this command for the
    // layer.
    if (!image)
        return cmd.data.Error("Layer image not set");
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    for (size_t i = 0; i < keys.size(); ++i) {
        std::vector<int> r;
        if (keys[i].size() != 1 || !cmd.data.ResolveToIntList(rects.At(i), &r) || r.size() != 4) {
            cmd.Fail();
            continue;
        }
        // Summed in 64 bits: a width near the int limit must not wrap back inside the image.
        if (r[0] < 0 || r[1] < 0 || int64_t{r[0]} + r[2] > imageWidth ||
            int64_t{r[1]} + r[3] > imageHeight)
            return cmd.data.Error("Image rectangle out of bounds");
        layer->mChars[CharOf(keys[i], 0)].mImageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // Summed in 64 bits: offsets may be anywhere in the int range.
    int64_t defaultHeight = 0;
    // Recomputed over all 256 characters using offsets already set. A rectangle of height 12 with
    // offset Y 3 gives 15. LayerSetCharOffsets run after this command does not update the value.
    for (const LayerCharInfo& info : layer->mChars)
        defaultHeight = std::max(defaultHeight, int64_t{info.mImageRect.mHeight} + info.mOffsetY);
    // Capped only from above; a sum that stays negative is kept as it is.
    layer->mDefaultHeight = static_cast<int>(std::min<int64_t>(defaultHeight, INT_MAX));
    return true;
}

bool LayerSetCharOffsets(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> keys;
    ListDataElement points;
    if (!cmd.Layer(1, &layer) || !cmd.StringList(2, &keys) || !cmd.List(3, &points) ||
        !cmd.SameSize(keys.size(), points.Size()))
        return true;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::vector<int> p;
        if (keys[i].size() != 1 || !cmd.data.ResolveToIntList(points.At(i), &p) || p.size() != 2) {
            cmd.Fail();
            continue;
        }
        LayerCharInfo& info = layer->mChars[CharOf(keys[i], 0)];
        info.mOffsetX = p[0];
        info.mOffsetY = p[1];
    }
    return true;
}

bool LayerSetKerningPairs(FontCommand& cmd)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> values;
    if (!ReadPairs(cmd, &layer, &pairs, &values,
                   [&](std::vector<int>* out) { return cmd.IntList(3, out); }))
        return true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].size() != 2) {
            cmd.Fail();
            continue;
        }
        // Only the low byte is kept, read as signed. For example, 3 stays 3, -2 stays -2, 200
        // becomes -56 and 300 becomes 44.
        layer->mChars[CharOf(pairs[i], 0)].mKerning[CharOf(pairs[i], 1)] =
            static_cast<int8_t>(static_cast<uint8_t>(values[i] & 0xFF));
    }
    return true;
}

struct CommandEntry {
    const char* name;
    // Must match the command's size exactly; RunCommand refuses any other size.
    size_t count;  // elements, the command word included
    Handler run;
};

// Searched in order with a case-insensitive comparison of the command word.
const CommandEntry kCommands[] = {
    {"Define", 3, Define},
    {"CreateHorzSpanRectList", 4, CreateHorzSpanRectList},
    {"SetDefaultPointSize", 2, SetDefaultPointSize},
    {"SetCharMap", 3, SetCharMap},
    {"CreateLayer", 2, CreateLayer},
    {"CreateLayerFrom", 3, CreateLayerFrom},
    {"LayerRequireTags", 3, LayerRequireTags},
    {"LayerExcludeTags", 3, LayerExcludeTags},
    {"LayerPointRange", 4, LayerPointRange},
    {"LayerSetPointSize", 3, SetLayerInt<&FontLayer::mPointSize>},
    {"LayerSetHeight", 3, SetLayerInt<&FontLayer::mHeight>},
    {"LayerSetImage", 3, LayerSetImage},
    {"LayerSetDrawMode", 3, LayerSetDrawMode},
    {"LayerSetColorMult", 3, SetLayerColor<&FontLayer::mColorMult>},
    {"LayerSetColorAdd", 3, SetLayerColor<&FontLayer::mColorAdd>},
    {"LayerSetAscent", 3, SetLayerInt<&FontLayer::mAscent>},
    {"LayerSetAscentPadding", 3, SetLayerInt<&FontLayer::mAscentPadding>},
    {"LayerSetLineSpacingOffset", 3, SetLayerInt<&FontLayer::mLineSpacingOffset>},
    {"LayerSetOffset", 3, LayerSetOffset},
    {"LayerSetCharWidths", 4, SetCharInts<&LayerCharInfo::mWidth>},
    {"LayerSetSpacing", 3, SetLayerInt<&FontLayer::mSpacing>},
    {"LayerSetImageMap", 4, LayerSetImageMap},
    {"LayerSetCharOffsets", 4, LayerSetCharOffsets},
    {"LayerSetKerningPairs", 4, LayerSetKerningPairs},
    {"LayerSetBaseOrder", 3, SetLayerInt<&FontLayer::mBaseOrder>},
    {"LayerSetCharOrders", 4, SetCharInts<&LayerCharInfo::mOrder>},
};

}  // namespace

bool FontData::GetLayerFromElement(const DataElement* element, FontLayer** out)
{
    *out = nullptr;
    // A list returns false without a message, leaving the caller to flag it. An unknown name is
    // reported.
    if (element->mIsList)
        return false;
    auto it = mLayerMap.find(UppercaseCopy(TextOf(element)));
    if (it == mLayerMap.end())
        return Error("Undefined Layer");
    *out = it->second;
    return true;
}

bool FontData::GetColorFromElement(const DataElement* element, Color* out)
{
    // A list of four numbers is scaled by 255 and truncated. For example, (1 0.5 0 1) gives 255,
    // 127, 0, 255. Values outside 0 to 1 give channels outside 0 to 255.
    if (element->mIsList) {
        std::vector<double> rgba;
        if (!ResolveToNumberList(element, &rgba) || rgba.size() != 4)
            return false;
        int channels[4];
        for (int i = 0; i < 4; ++i) {
            // A product outside the int range has no truncated value: the colour does not read.
            const double scaled = rgba[i] * 255;
            // Written as a negated range test so that a NaN product also fails.
            if (!(scaled > INT_MIN - 1.0 && scaled < INT_MAX + 1.0))
                return false;
            channels[i] = static_cast<int>(scaled);
        }
        *out = Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    int packed = 0;
    if (!ParseInt(TextOf(element), packed))
        return false;
    *out = ColorFromInt(static_cast<uint32_t>(packed));
    return true;
}

bool FontData::RunCommand(ListDataElement* command)
{
    // The command word is read as a token; the first table entry whose name matches runs.
    const std::string& word = TextOf(command->At(0));
    for (const CommandEntry& entry : kCommands) {
        if (strcasecmp(word.c_str(), entry.name) != 0)
            continue;
        if (command->Size() != entry.count)
            return Error("Invalid Number of Parameters");
        FontCommand cmd{*this, *command};
        // False means the handler has reported its own error.
        if (!entry.run(cmd))
            return false;
        if (cmd.invalidParameter)
            return Error("Invalid Paramater Type");
        if (cmd.listSizeMismatch)
            return Error("List Size Mismatch");
        return true;
    }
    return Error("Unknown Command");
}

std::vector<std::string> DescriptorImageFiles(const std::string& path)
{
    // A descriptor that fails part way still loads the images named before the failure.
    ImageFileScan scan(path);
    // The scan keeps DescParser's Error, which stores the message and shows nothing.
    scan.ReadDescriptorFile(path);
    return std::move(scan.mFiles);
}

}  // namespace Lumo
