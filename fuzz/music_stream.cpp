// Streamed music over a file of any bytes: the first byte chooses an Ogg Vorbis stream or a
// tracker module; the channel is played into an offline mixer for a bounded stretch, with a
// jump and a loop on the way.
#include "FuzzInput.h"
#include "platform/MusicChannel.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const bool module = data[0] & 1;
    const std::string path =
        fuzzinput::WriteScratch(module ? "input.mod" : "input.ogg", data + 1, size - 1);
    const std::shared_ptr<plat::Mixer> mixer = plat::Mixer::CreateOffline();
    std::unique_ptr<plat::MusicChannel> channel =
        module ? plat::OpenModule(mixer, path) : plat::OpenOggStream(mixer, path);
    if (!channel) return 0;
    std::vector<int16_t> out(2 * 4096);
    channel->SetLoop(true);
    channel->Play(true);
    mixer->Render(out.data(), 4096);
    channel->SetPosition(module ? 1 : 4096);
    mixer->Render(out.data(), 4096);
    channel->Play(true);
    mixer->Render(out.data(), 4096);
    return 0;
}
