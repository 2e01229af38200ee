// What the resource manager needs of the application: its cache of shared images and its
// popup (the font side, through which image fonts load), surface images made straight from
// files, and its sound manager. The application object implements it.
#pragma once
#include <string>

#include "fonts/FontHost.h"

namespace Lumo {

class DDImage;
class SoundManager;

class ResourceManagerHost : public FontHost {
public:
    // A new surface image of the file, owned by the caller; null when it cannot be read.
    virtual DDImage* LoadImageAsSurface(const std::string& fileName, bool commitBits) = 0;
    // Null when the application has none.
    virtual SoundManager* GetSoundManager() const = 0;
};

}  // namespace Lumo
