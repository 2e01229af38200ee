// The volume and fade state that both music players keep per song.
#pragma once

namespace Lumo {

struct SongFade {
    double volume = 0.0;
    double fadeStep = 0.0;  // added to the volume by each update
    double volumeLimit = 1.0;
    bool stopWhenFaded = false;

    // One update's step: the volume stops at the limit, or at 0 once it has fallen below.
    // True when it just fell below 0 and the song should stop.
    bool AdvanceFade()
    {
        volume += fadeStep;
        if (volume > volumeLimit) {
            volume = volumeLimit;
            fadeStep = 0;
        } else if (volume < 0) {
            volume = 0;
            fadeStep = 0;
            return stopWhenFaded;
        }
        return false;
    }
};

}  // namespace Lumo
