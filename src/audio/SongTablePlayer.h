// What both music players do alike over their song tables: lookups, fades advanced once
// per update, stops, pauses and song volumes. A song type has the fade state and a
// Channel() it plays on; each player says how a song's volume reaches its channel.
#pragma once
#include "audio/MusicInterface.h"
#include "audio/SongFade.h"

#include <map>

namespace Lumo {

template <class Song>
class SongTablePlayer : public MusicInterface {
public:
    const Song* FindSong(int id) const
    {
        auto it = mSongs.find(id);
        return it == mSongs.end() ? nullptr : &it->second;
    }

    void FadeOutAllSongs(bool stopWhenFaded, double speed) override
    {
        for (auto& [id, song] : mSongs) {
            song.fadeStep = -speed;
            song.stopWhenFaded = stopWhenFaded;
        }
    }

    void Update() override
    {
        for (auto& [id, song] : mSongs) {
            if (song.fadeStep == 0)
                continue;
            if (song.AdvanceFade())
                song.Channel()->Stop();
            ApplyVolume(song);
        }
    }

    void StopSong(int id) override
    {
        if (Song* song = Find(id))
            Stop(*song);
    }

    void StopAllSongs() override
    {
        for (auto& [id, song] : mSongs)
            Stop(song);
    }

    void PauseSong(int id) override
    {
        if (Song* song = Find(id))
            song->Channel()->Pause();
    }

    void SetSongVolume(int id, double volume) override
    {
        if (Song* song = Find(id)) {
            song->volume = volume;
            ApplyVolume(*song);
        }
    }

protected:
    Song* Find(int id)
    {
        auto it = mSongs.find(id);
        return it == mSongs.end() ? nullptr : &it->second;
    }

    virtual void ApplyVolume(Song& song) = 0;

    std::map<int, Song> mSongs;

private:
    static void Stop(Song& song)
    {
        song.volume = 0;
        song.Channel()->Stop();
    }
};

}  // namespace Lumo
