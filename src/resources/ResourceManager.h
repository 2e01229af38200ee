// The resource manager: the records of every image, sound and font the resource manifest
// declares, filed by id and by group, the reader of the manifest (reading loads nothing),
// loading and releasing by group, and the lookups.
#pragma once
#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/CelAnimInfo.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"
#include "base/CriticalLock.h"
#include "resources/ImageDecodeAhead.h"

namespace Lumo {

class ResourceManagerHost;
class SoundManager;
class XMLElement;
class XMLParser;

// Thrown by the lookups when an id has nothing loaded; the text is the manager's first error
// of the run.
struct ResourceManagerException : std::exception {
    explicit ResourceManagerException(const std::string& text) : mText(text) {}

    std::string mText;
};

// Owns every image, sound and font the manifest declares, and loads and releases them by
// group: a whole group at once, or one resource per call for a loading thread that shows
// progress. The loading thread and the main thread both use it, so every operation holds
// the manager's lock; the game still keeps two group loads from interleaving, since a
// step-by-step load has one current group.
class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Releases whatever was loaded for the record.
        virtual void DeleteResource() {}

        int mType = ResType_Image;
        std::string mId;        // with the id prefix
        std::string mResGroup;  // the section that declared it
        std::string mPath;      // with the default path, unless it begins with '!'
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false;  // "!program": made by the program, never loaded
    };

    struct ImageRes : BaseRes {
        ImageRes() { mType = ResType_Image; }
        // The shared image itself goes once no handle holds it.
        void DeleteResource() override { mImage.Release(); }

        SharedImageHandle mImage;  // empty until loaded
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int mRows = 1;
        int mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        CelAnimInfo mAnimInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() { mType = ResType_Sound; }
        void DeleteResource() override;

        int mSoundId = -1;
        SoundManager* mSoundManager = nullptr;  // the one that holds the loaded id
        double mVolume = -1.0;  // below 0: not given
        int mPanning = 0;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }
        void DeleteResource() override {
            mFont.reset();
            mImage.reset();
        }

        std::unique_ptr<Font> mFont;          // null until loaded
        std::unique_ptr<MemoryImage> mImage;  // the layer image of an image-plus-widths font
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::list<BaseRes*>;

    // The loaders reach image loading and the sound manager through the application.
    explicit ResourceManager(ResourceManagerHost* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // True when the whole manifest was read without an error.
    bool ReadManifest(const std::string& fileName);

    // Only the first error of a run is kept; always false.
    bool ReportError(const std::string& message);
    std::string GetErrorMessage();
    bool HasFailed();

    // Put in front of image paths while loading (a level's environment folder).
    void SetLoadPathPrefix(std::string prefix);
    // While on, an image that cannot be read loads as nothing and its lookup gives an
    // empty handle.
    void SetAllowMissingImages(bool allow);

    // Step by step: BeginGroupLoad, then LoadNextInGroup while it answers true; HasFailed
    // then tells a failure from the end of the group. Such a group never counts as loaded.
    virtual void BeginGroupLoad(const std::string& group);
    // Loads at most one resource of the group begun last; false at its end or on failure.
    virtual bool LoadNextInGroup();
    // The whole group; only this marks it as loaded.
    virtual bool LoadGroup(const std::string& group);
    bool IsGroupLoaded(const std::string& group);
    // Releases the group's loaded resources, or every loaded resource for "".
    virtual void UnloadGroup(const std::string& group);
    // Told the group after it was released ("" for everything, also when the manager goes),
    // so that pointers kept into the group can be dropped.
    using GroupUnloadedListener = void (*)(const std::string& group);
    void SetGroupUnloadedListener(GroupUnloadedListener listener) { mGroupUnloaded = listener; }

    // Resources of the group, not counting those the program makes; "" counts every record.
    int CountGroupResources(const std::string& group);
    int CountGroupImages(const std::string& group);
    int CountGroupSounds(const std::string& group);
    int CountGroupFonts(const std::string& group);
    // The image files the group's loading will read (fonts' layer images too), in loading
    // order, for decoding ahead.
    std::vector<ImageDecodeAhead::Request> GroupImageFiles(const std::string& group);

    // Lookups of loaded resources; they throw ResourceManagerException when the id has
    // nothing loaded, except that a missing image gives an empty handle while missing
    // images are allowed.
    virtual SharedImageHandle GetImageOrThrow(const std::string& id);
    virtual int GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);
    // The loaded font of the id, or null.
    Font* FindFontRes(const std::string& id);

    // One integer (as atoi reads it) from the start and after every comma.
    static void ReadIntList(const std::string& text, std::vector<int>& out);

protected:
    // Takes the record; it is registered under its id, or deleted on failure.
    virtual bool ReadCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes> res,
                                      ResMap& map);
    virtual bool ReadSoundElement(const XMLElement& element);
    virtual bool ReadImageElement(const XMLElement& element);
    virtual bool ReadFontElement(const XMLElement& element);
    virtual bool ReadSetDefaultsElement(const XMLElement& element);
    virtual bool ReadGroupElements(const XMLElement& section);

    bool ReadGroups();

    virtual void UnloadGroupInMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes* res);
    virtual bool LoadFontResource(FontRes* res);
    virtual bool LoadSoundResource(SoundRes* res);
    // Merge the record's companion alpha image, or its one-cel alpha grid, into the image.
    bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
    bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);
    // Called by each loader after a success; does nothing here.
    virtual void ResourceLoaded(BaseRes* res);

    int CountGroupResourcesInMap(const std::string& group, const ResMap& map);
    static void DeleteMapRecords(ResMap& map);

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mXMLParser;  // only while the manifest is read
    std::string mError;
    bool mHasFailed = false;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList> mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
    std::set<std::string> mLoadedGroups;
    ResourceManagerHost* mApp;
    std::string mLoadPathPrefix;
    bool mAllowMissingProgramResources = false;
    CriticalLock mLock;
    GroupUnloadedListener mGroupUnloaded = nullptr;

private:
    // A new record of the kind with the common attributes read and filed; null on failure.
    template <class Res>
    Res* ReadNewRecord(const XMLElement& element, ResMap& map);
};

}  // namespace Lumo
