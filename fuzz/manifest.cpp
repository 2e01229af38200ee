// The resource manifest reader over a file of any bytes; reading loads nothing, so the
// application's side is never reached.
#include "FuzzInput.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceManagerHost.h"

namespace {

class NoApplication : public Lumo::ResourceManagerHost {
public:
    void ShowFatalPopup(const std::string&) override {}
    Lumo::SharedImageHandle AcquireSharedImage(const std::string&, const std::string&, bool*) override
    {
        return {};
    }
    Lumo::DDImage* LoadImageAsSurface(const std::string&, bool) override { return nullptr; }
    Lumo::SoundManager* GetSoundManager() const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteScratch("resources.xml", data, size);
    NoApplication app;
    Lumo::ResourceManager manager(&app);
    manager.ReadManifest(path);
    manager.CountGroupResources("");
    return 0;
}
