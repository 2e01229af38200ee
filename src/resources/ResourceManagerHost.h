// What the resource manager needs of the application: its cache of shared images, surface
// images made straight from files, and its sound manager. The application object
// implements it.
#pragma once
#include <memory>
#include <string>

#include "graphics/SharedImage.h"

namespace Lumo {

class DDImage;
class SoundManager;

class ResourceManagerHost {
public:
    virtual ~ResourceManagerHost() = default;

    // The image of the file and variant from the shared cache, loading it on first use.
    // isNew (may be null) tells whether this call created the cache entry; the handle's
    // image is null when the file could not be read.
    virtual SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                                 const std::string& variant, bool* isNew) = 0;
    // A new surface image of the file, owned by the caller; null when it cannot be read.
    virtual std::unique_ptr<DDImage> LoadImageAsSurface(const std::string& fileName,
                                                        bool commitBits) = 0;
    // Null when the application has none.
    virtual SoundManager* GetSoundManager() = 0;
};

}  // namespace Lumo
