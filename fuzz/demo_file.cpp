// A demo file of any bytes loaded and played back as the application replays it: each
// command taken at its update, synchronised results through their own replay calls.
#include "FuzzInput.h"
#include "shell/DemoStream.h"
#include "shell/ProductVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteScratch("input.dmo", data, size);
    Lumo::DemoStream demo;
    uint32_t seed = 0;
    std::string error;
    if (!demo.Load(path, Lumo::kProductVersion, seed, error)) return 0;

    uint32_t update = 0;
    for (int steps = 0; steps < 100000 && demo.HasMoreCommands(); ++steps) {
        if (!demo.ReadDemoCommandHeader(update)) {
            update = static_cast<uint32_t>(demo.mLastDemoUpdateCount);
            continue;
        }
        Lumo::DemoCommand command;
        bool windowed = false;
        int refreshRate = 0;
        switch (demo.mDemoShortCommand ? -1 : static_cast<int>(demo.mDemoCmdCode)) {
        case Lumo::kDemoRegistryRead: demo.ReplayRegistryRead(update); break;
        case Lumo::kDemoRegistryWrite: demo.ReplayRegistryWrite(update); break;
        case Lumo::kDemoFileRead: demo.ReplayFileRead(update); break;
        case Lumo::kDemoSyncBuffer: demo.ReplaySyncBuffer(update); break;
        case Lumo::kDemoDisplay: demo.ReplayDisplay(update, windowed, refreshRate); break;
        case Lumo::kDemoHttpResult: {
            // The transfer the recording run made: the id that follows the header.
            const int32_t at = demo.mDemoData.GetReadBitPos();
            const auto id = static_cast<int32_t>(demo.mDemoData.ReadBits(32, false));
            demo.mDemoData.SetReadBitPos(at);
            int result = 0;
            std::string content;
            demo.ReplayHttpResult(update, id, result, content);
            break;
        }
        default: demo.NextDueCommand(update, command); break;
        }
    }
    return 0;
}
