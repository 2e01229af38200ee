// What the fonts need of the application: its popup for descriptor errors and its cache of
// shared images, from which layer images are taken. The application object implements it.
#pragma once
#include "graphics/SharedImage.h"

#include <string>

namespace Lumo {

class FontHost {
public:
    virtual ~FontHost() = default;

    // Shows the text in a message box and returns; does not end the program.
    virtual void ShowFatalPopup(const std::string& text) = 0;
    // The image of the file from the shared cache, loading it on first use. isNew (may be
    // null) tells whether this call created the cache entry; the handle's image is null when
    // the file could not be read.
    virtual SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                                 const std::string& variant, bool* isNew) = 0;
};

}  // namespace Lumo
