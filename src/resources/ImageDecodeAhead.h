// Image files decoded on a thread of its own while the program does other start-up work
// (the display's set-up takes a good part of the time to the first frame): the loader then
// takes the finished pixels instead of reading the file itself.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Lumo {

class ImageDecodeAhead {
public:
    struct Request {
        std::string path;                // as the loader will ask for it
        uint32_t alphaColor = 0xFFFFFF;  // the colour of an image made from its alpha file alone
    };

    // Decoded pixels, straight-alpha ARGB, with room for a memory image's guard word after
    // the last one.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::unique_ptr<uint32_t[]> bits;  // null: nothing decoded ahead
    };

    ImageDecodeAhead() = default;
    ~ImageDecodeAhead();
    ImageDecodeAhead(const ImageDecodeAhead&) = delete;
    ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

    // Decodes the files in order; a second start drops the first.
    void Start(std::vector<Request> requests);
    // The pixels of a requested file and colour: waits while the thread is on them, reads
    // the file here when the thread has not come to it yet. None when nothing was asked
    // for it, when it could not be read or was handed out before.
    Pixels Take(const std::string& path, uint32_t alphaColor);
    // Ends the thread and drops whatever nobody took.
    void Stop();

private:
    enum class State { Waiting, Decoding, Done, Taken };
    struct Entry {
        Request request;
        State state = State::Waiting;
        Pixels pixels;
    };

    void Run();

    std::mutex mLock;
    std::condition_variable mDecoded;
    std::vector<Entry> mEntries;
    size_t mNext = 0;  // the first entry the thread has not looked at
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace Lumo
