/*
 * Reads the resource manifest into records and loads nothing. ReadManifest looks for the
 * ResourceManifest start tag; ReadGroups then takes each Resources section and points the current
 * group list at it; ReadGroupElements hands each child element to the reader for its kind. The
 * Image, Sound and Font readers share ReadNewRecord and ReadCommonAttributes, which fill in the
 * path, id and group and file the record both in its kind's map and in the group's list.
 * SetDefaults changes the path and id prefix for the elements after it. Every failure goes through
 * ReportError, which keeps the first message and stops further reading.
 */
#include "resources/ResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/ImageLib.h"
#include "resources/XMLParser.h"
#include "base/CommonUtils.h"

namespace Lumo {

namespace {

using Attributes = std::map<std::string, std::string>;

// atoi without its undefined overflow: leading blanks, a sign, digits, then anything.
int AtoI(const char* text) {
    // strtol saturates at LONG_MIN or LONG_MAX and the clamp narrows that to int, so "99999999999"
    // gives INT_MAX; text with no leading number gives 0.
    long value = strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Gives null only when the attribute is absent, so an attribute given as an empty string is still
// told apart from a missing one.
const std::string* Find(const Attributes& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

bool Has(const Attributes& attributes, const char* name) {
    return attributes.count(name) != 0;
}

}  // namespace

ResourceManager::ResourceManager(ResourceManagerHost* app) : mApp(app) {
    SetLoadPathPrefix("");
}

ResourceManager::~ResourceManager() {
    // Each map's loaded resources are released before the records go; the listener hears "" last,
    // once nothing is left loaded.
    DeleteMapRecords(mImageMap);
    DeleteMapRecords(mSoundMap);
    DeleteMapRecords(mFontMap);
    if (mGroupUnloaded) mGroupUnloaded("");
}

void ResourceManager::DeleteMapRecords(ResMap& map) {
    // DeleteResource releases what was loaded (image handle, sound id, font) before clear destroys
    // the records themselves.
    for (auto& [id, res] : map) res->DeleteResource();
    map.clear();
}

bool ResourceManager::ReadManifest(const std::string& fileName) {
    std::lock_guard lock(mLock);
    // A fresh parser for each read; ReadGroups resets it when reading ends.
    mXMLParser = std::make_unique<XMLParser>();
    if (!mXMLParser->OpenFile(fileName)) {
        ReportError("Resource file not found: " + fileName);
    } else {
        XMLElement element;
        // Anything before the first start tag is skipped; that tag decides: ResourceManifest goes
        // on to the sections, any other tag ends the search.
        while (!mXMLParser->HasFailed()) {
            if (!mXMLParser->NextElement(&element)) {
                // A file that simply ends (empty, or comments only) has no parser text; the
                // missing-tag report below then says what is wrong instead of a blank message.
                if (mXMLParser->HasFailed()) ReportError(mXMLParser->GetErrorText());
                break;
            }
            if (element.mType == XMLElement::TYPE_START) {
                if (element.mValue == "ResourceManifest") return ReadGroups();
                break;
            }
        }
    }
    // Reached when no ResourceManifest tag was found; ReadGroups still runs, reads nothing because
    // an error is now recorded, drops the parser and answers false.
    ReportError("Expecting ResourceManifest tag");
    return ReadGroups();
}

bool ResourceManager::ReadGroups() {
    XMLElement element;
    // Once an error is recorded nothing more is read: only the first error counts.
    while (!mHasFailed && !mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element)) break;
        if (element.mType == XMLElement::TYPE_START) {
            if (element.mValue != "Resources") {
                ReportError("Invalid Section '" + element.mValue + "'");
                break;
            }
            const std::string* id = Find(element.mAttributes, "id");
            mCurResGroup = id ? *id : std::string();
            // Sections with the same id share one list, so a group can be declared in parts; the
            // pointer stays valid because std::map nodes do not move.
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            // No group load has begun: a step before one finds the list at its end.
            mCurResGroupListItr = mCurResGroupList->end();
            if (mCurResGroup.empty()) {
                ReportError("No id specified.");
                break;
            }
            if (!ReadGroupElements(element)) break;
        } else if (element.mType == XMLElement::TYPE_TEXT) {
            ReportError("Element Not Expected '" + element.mValue + "'");
            break;
        }
    }
    // A malformed file is reported here while the parser still exists, so the line and file are
    // added to the message.
    if (mXMLParser->HasFailed()) ReportError(mXMLParser->GetErrorText());
    // Later reports carry no line or file.
    mXMLParser.reset();
    return !mHasFailed;
}

bool ResourceManager::ReadGroupElements(const XMLElement&) {
    XMLElement element;
    // A file cut off inside a group must not pass for a whole manifest.
    const auto cutShort = [this] {
        // When the parser itself failed, ReadGroups reports its text after this returns false;
        // otherwise the file ended before the section closed.
        return mXMLParser->HasFailed() ? false : ReportError("Unexpected End of File");
    };
    for (;;) {
        if (!mXMLParser->NextElement(&element)) return cutShort();
        if (element.mType == XMLElement::TYPE_START) {
            bool read;
            if (element.mValue == "Image")
                read = ReadImageElement(element);
            else if (element.mValue == "Sound")
                read = ReadSoundElement(element);
            else if (element.mValue == "Font")
                read = ReadFontElement(element);
            else if (element.mValue == "SetDefaults")
                read = ReadSetDefaultsElement(element);
            else
                return ReportError("Invalid Section '" + element.mValue + "'");
            // A reader's own error is already recorded, so false is passed up as it is.
            if (!read) return false;
            // A resource element has no content.
            if (!mXMLParser->NextElement(&element)) return cutShort();
            if (element.mType != XMLElement::TYPE_END)
                return ReportError("Unexpected element found.");
        } else if (element.mType == XMLElement::TYPE_END) {
            // An end tag at this level closes the Resources section and hands control back to
            // ReadGroups for the next one.
            return true;
        } else if (element.mType == XMLElement::TYPE_TEXT) {
            return ReportError("Element Not Expected '" + element.mValue + "'");
        }
    }
}

// Paths beginning with '!' are kept as written and get no default path; "!program" also marks the
// record as made by the program. Example: after SetDefaults path="images" idprefix="IMG_",
// path="logo.png" id="LOGO" gives mPath "images/logo.png" and mId "IMG_LOGO".
bool ResourceManager::ReadCommonAttributes(const XMLElement& element,
                                           std::unique_ptr<BaseRes> res, ResMap& map) {
    const Attributes& attributes = element.mAttributes;
    const std::string* path = Find(attributes, "path");
    if (path == nullptr || path->empty()) return ReportError("No path specified.");

    res->mXMLAttributes = attributes;
    res->mFromProgram = false;
    if ((*path)[0] != '!') {
        res->mPath = mDefaultPath + *path;
    } else {
        res->mPath = *path;
        if (*path == "!program") res->mFromProgram = true;
    }
    const std::string* id = Find(attributes, "id");
    // Without an id, the name PathFileName takes from the path is used, still behind the prefix.
    res->mId = mDefaultIdPrefix + (id ? *id : PathFileName(res->mPath, true));
    res->mResGroup = mCurResGroup;

    // try_emplace leaves an existing entry untouched, so a duplicate id is refused and the new
    // record is freed when res goes out of scope.
    auto [slot, inserted] = map.try_emplace(res->mId);
    if (!inserted) return ReportError("Resource already defined.");
    // The raw pointer is listed before the move empties res, and only once the id is accepted, so
    // the list never points at a freed record.
    mCurResGroupList->push_back(res.get());
    slot->second = std::move(res);
    return true;
}

template <class Res>
Res* ResourceManager::ReadNewRecord(const XMLElement& element, ResMap& map) {
    // The pointer is taken before ownership moves; after a success the map owns the record and the
    // pointer stays valid.
    auto owned = std::make_unique<Res>();
    Res* res = owned.get();
    return ReadCommonAttributes(element, std::move(owned), map) ? res : nullptr;
}

bool ResourceManager::ReadImageElement(const XMLElement& element) {
    ImageRes* res = ReadNewRecord<ImageRes>(element, mImageMap);
    if (res == nullptr) return false;

    const Attributes& attributes = element.mAttributes;
    res->mPalletize = !Has(attributes, "nopal");
    res->mA4R4G4B4 = Has(attributes, "a4r4g4b4");
    res->mDDSurface = Has(attributes, "ddsurface");
    // Drawing is always taken as 3-D accelerated here, so "nobits3d" counts and "nobits2d"
    // never does.
    res->mPurgeBits = Has(attributes, "nobits") || Has(attributes, "nobits3d");
    res->mA8R8G8B8 = Has(attributes, "a8r8g8b8");
    res->mMinimizeSubdivisions = Has(attributes, "minsubdivide");
    // "noalpha" is accepted and changes nothing.
    if (const std::string* v = Find(attributes, "alphaimage")) res->mAlphaImage = mDefaultPath + *v;
    if (const std::string* v = Find(attributes, "alphacolor")) {
        unsigned color;
        // Read as hex: "FF00FF" gives 0xFF00FF; a value sscanf cannot read leaves the default
        // 0xFFFFFF.
        if (sscanf(v->c_str(), "%x", &color) == 1) res->mAlphaColor = color;
    }
    if (const std::string* v = Find(attributes, "variant")) res->mVariant = *v;
    if (const std::string* v = Find(attributes, "alphagrid"))
        res->mAlphaGridImage = mDefaultPath + *v;
    // AtoI reads leading digits only, so "4x" gives 4 and "abc" gives 0.
    if (const std::string* v = Find(attributes, "rows")) res->mRows = AtoI(v->c_str());
    if (const std::string* v = Find(attributes, "cols")) res->mCols = AtoI(v->c_str());
    // A cel has at least a pixel, so no image holds more cels than the largest image has
    // pixels; real content stays far below both bounds. The product is formed in 64 bits.
    constexpr int64_t kMaxCels = int64_t{1} << 20;
    // Example: rows 1024 and cols 2048 multiply to 2,097,152, above 1,048,576, and are refused
    // even when each side is within kMaxImageSide; a negative count adds nothing to the product.
    if (res->mRows > ImageLib::kMaxImageSide || res->mCols > ImageLib::kMaxImageSide ||
        int64_t{std::max(res->mRows, 0)} * std::max(res->mCols, 0) > kMaxCels)
        return ReportError("Invalid rows or cols.");

    int animType = CelAnimInfo::ANIM_NONE;
    if (const std::string* v = Find(attributes, "anim")) {
        static const char* const kTypes[] = {"none", "once", "pingpong", "loop"};
        // The position in kTypes becomes the stored type, so "once" gives 1 and "loop" gives 3;
        // matching is exact and case-sensitive.
        auto type = std::find(std::begin(kTypes), std::end(kTypes), *v);
        if (type == std::end(kTypes)) return ReportError("Invalid animation type.");
        animType = static_cast<int>(type - std::begin(kTypes));
    }
    res->mAnimInfo.mAnimType = animType;
    if (animType != CelAnimInfo::ANIM_NONE) {
        // The cel count is the longer side, so a strip of 1 row by 8 cols animates 8 cels.
        int celCount = std::max(res->mRows, res->mCols);
        int beginDelay = 0, endDelay = 0;
        if (const std::string* v = Find(attributes, "framedelay"))
            res->mAnimInfo.mFrameDelay = AtoI(v->c_str());
        if (const std::string* v = Find(attributes, "begindelay")) beginDelay = AtoI(v->c_str());
        if (const std::string* v = Find(attributes, "enddelay")) endDelay = AtoI(v->c_str());
        // One vector serves both lists; ReadIntList clears it before each fill.
        std::vector<int> list;
        if (const std::string* v = Find(attributes, "perframedelay")) {
            ReadIntList(*v, list);
            res->mAnimInfo.mPerFrameDelay.assign(list.begin(), list.end());
        }
        if (const std::string* v = Find(attributes, "framemap")) {
            ReadIntList(*v, list);
            res->mAnimInfo.mFrameMap.assign(list.begin(), list.end());
        }
        if (!res->mAnimInfo.Compute(celCount, beginDelay, endDelay))
            return ReportError("Invalid frame delay.");
    }
    return true;
}

bool ResourceManager::ReadSoundElement(const XMLElement& element) {
    SoundRes* res = ReadNewRecord<SoundRes>(element, mSoundMap);
    if (res == nullptr) return false;

    const Attributes& attributes = element.mAttributes;
    if (const std::string* v = Find(attributes, "volume")) {
        double volume;
        // A volume that cannot be read leaves -1, meaning not given; an unreadable pan likewise
        // keeps 0.
        if (sscanf(v->c_str(), "%lf", &volume) == 1) res->mVolume = volume;
    }
    if (const std::string* v = Find(attributes, "pan")) {
        int pan;
        if (sscanf(v->c_str(), "%d", &pan) == 1) res->mPanning = pan;
    }
    return true;
}

bool ResourceManager::ReadFontElement(const XMLElement& element) {
    FontRes* res = ReadNewRecord<FontRes>(element, mFontMap);
    if (res == nullptr) return false;

    const Attributes& attributes = element.mAttributes;
    if (const std::string* v = Find(attributes, "image")) res->mImagePath = *v;
    if (const std::string* v = Find(attributes, "tags")) res->mTags = *v;

    static const char kSysPrefix[] = "!sys:";
    constexpr size_t kSysPrefixLength = sizeof kSysPrefix - 1;
    // A '!' path got no default path, so the prefix is still at the very start here.
    if (res->mPath.compare(0, kSysPrefixLength, kSysPrefix) != 0) {
        res->mSysFont = false;
        return true;
    }
    res->mSysFont = true;
    // Only the face name is kept: "!sys:Arial" becomes "Arial".
    res->mPath = res->mPath.substr(kSysPrefixLength);
    const std::string* size = Find(attributes, "size");
    if (size == nullptr) return ReportError("SysFont needs point size");
    // AtoI turns a missing number into 0, so "abc" and "0" both fail below, while "12pt" gives 12.
    res->mSize = AtoI(size->c_str());
    if (res->mSize < 1) return ReportError("SysFont needs point size");
    res->mBold = Has(attributes, "bold");
    res->mItalic = Has(attributes, "italic");
    res->mShadow = Has(attributes, "shadow");
    res->mUnderline = Has(attributes, "underline");
    return true;
}

bool ResourceManager::ReadSetDefaultsElement(const XMLElement& element) {
    const Attributes& attributes = element.mAttributes;
    // Holds for every element after this one, across later sections too, since nothing resets it;
    // one '/' is always appended to what StripTrailingSeparator returns.
    if (const std::string* v = Find(attributes, "path"))
        mDefaultPath = StripTrailingSeparator(*v) + "/";
    if (const std::string* v = Find(attributes, "idprefix"))
        mDefaultIdPrefix = StripTrailingSeparator(*v);
    return true;
}

// Example: "10, 20,x" reads 10 from the start, 20 after the first comma (strtol skips the blank)
// and 0 from "x", giving {10, 20, 0}; empty text gives {0}.
void ResourceManager::ReadIntList(const std::string& text, std::vector<int>& out) {
    out.clear();
    const char* p = text.c_str();
    for (;;) {
        out.push_back(AtoI(p));
        p = strchr(p, ',');
        if (p == nullptr) break;
        ++p;
    }
}

bool ResourceManager::ReportError(const std::string& message) {
    std::lock_guard lock(mLock);
    // Later reports change nothing, so the message explains the first failure even when that
    // failure caused more.
    if (mHasFailed) return false;
    mHasFailed = true;
    mError = message;
    if (mXMLParser) {
        int line = mXMLParser->GetCurrentLineNum();
        if (line > 0) mError += FormatString(" on Line %d", line);
        std::string file = mXMLParser->GetFileName();
        if (!file.empty()) mError += " in File '" + file + "'";
    }
    return false;
}

std::string ResourceManager::GetErrorMessage() {
    std::lock_guard lock(mLock);
    return mError;
}

bool ResourceManager::HasFailed() {
    std::lock_guard lock(mLock);
    return mHasFailed;
}

}  // namespace Lumo
