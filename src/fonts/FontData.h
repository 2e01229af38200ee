// The parsed form of one bitmap-font description: named layers and the character map. It
// comes from a font descriptor file or from a legacy image and width file, and is shared by
// an image font and its copies through the reference count.
#pragma once
#include "fonts/DescParser.h"
#include "fonts/FontLayer.h"

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class FontHost;
class MemoryImage;

class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;

    FontData* AddRef();
    // Deletes the descriptor with its last reference.
    void Release();

    // Reads a descriptor file. Always true; whether it loaded is mLoaded.
    bool Load(FontHost* app, const std::string& path);
    // One layer, named "", from the image and a width file of the plain file system (not the
    // archive), its name matched as installation files are: any separator, any letter case.
    bool LoadLegacy(MemoryImage* image, const std::string& path);

    // Reports the message, with the file and the failing command, to the application.
    bool Error(const std::string& message) override;
    bool RunCommand(ListDataElement* command) override;

    bool GetLayerFromElement(const DataElement* element, FontLayer** out);
    bool GetColorFromElement(const DataElement* element, Color* out);
    // Appends a layer, new or a copy of another, and enters it under the name.
    FontLayer* AddLayer(const std::string& name, const FontLayer* from);

    bool mLoaded = false;
    std::atomic<int> mRefCount{0};
    FontHost* mApp = nullptr;
    int mDefaultPointSize = 0;
    unsigned char mCharMap[256];
    std::list<FontLayer> mLayers;  // a list, so layer addresses stay valid
    std::map<std::string, FontLayer*> mLayerMap;  // keyed by the upper-cased name
    std::string mSourcePath;
    std::string mErrorHeader;
};

// The layer image files a descriptor names, in order, as its LayerSetImage commands would
// load them, for reading them ahead; names given through definitions are not followed.
std::vector<std::string> DescriptorImageFiles(const std::string& path);

}  // namespace Lumo
