/*
 * Start copies the requests into entries and launches one thread in Run, which walks the entries
 * in order under mLock, marks each Decoding, decodes it with the lock released, then stores the
 * pixels as Done and wakes any waiter. Take finds the entry for a path and colour and claims it
 * once: it decodes on its own thread when Run has not reached the entry, and otherwise waits for
 * Run and moves the pixels out. Stop sets mStopping, joins the thread and clears the entries;
 * Start and the destructor call it first, so the vector never changes under a running thread.
 */
#include "resources/ImageDecodeAhead.h"

#include <algorithm>

#include "resources/ImageLib.h"

namespace Lumo {

namespace {

ImageDecodeAhead::Pixels Decode(const ImageDecodeAhead::Request& request)
{
    ImageDecodeAhead::Pixels pixels;
    // The global is set to the request's colour only for this load, then the previous value is put
    // back.
    const uint32_t callersColor = ImageLib::gAlphaComposeColor;
    ImageLib::gAlphaComposeColor = request.alphaColor;
    std::unique_ptr<ImageLib::Image> image = ImageLib::LoadImageFile(request.path, true);
    ImageLib::gAlphaComposeColor = callersColor;
    if (!image) return pixels;
    // Copied here, into the buffer the image will keep, so that the taker neither copies
    // nor touches fresh memory.
    pixels.width = image->mWidth;
    pixels.height = image->mHeight;
    // One word more than the pixel count leaves room for the guard word; the copy fills every
    // pixel, so zeroing is skipped and the extra word is left unwritten.
    pixels.bits = std::make_unique_for_overwrite<uint32_t[]>(image->mBits.size() + 1);
    std::copy(image->mBits.begin(), image->mBits.end(), pixels.bits.get());
    return pixels;
}

}  // namespace

ImageDecodeAhead::~ImageDecodeAhead() { Stop(); }

void ImageDecodeAhead::Start(std::vector<Request> requests)
{
    Stop();
    std::lock_guard lock(mLock);
    mStopping = false;
    mNext = 0;
    mEntries.clear();
    mEntries.reserve(requests.size());
    for (Request& request : requests) mEntries.push_back(Entry{std::move(request), State::Waiting, {}});
    // An empty list starts no thread, so Stop's joinable check skips the join.
    if (!mEntries.empty()) mThread = std::thread(&ImageDecodeAhead::Run, this);
}

void ImageDecodeAhead::Run()
{
    std::unique_lock lock(mLock);
    while (!mStopping && mNext < mEntries.size()) {
        Entry& entry = mEntries[mNext++];
        // Take may already have claimed this entry, so the thread moves on to the next.
        if (entry.state != State::Waiting) continue;
        entry.state = State::Decoding;
        // Unlocked while decoding, so Take can claim or wait on other entries meanwhile.
        lock.unlock();
        Pixels pixels = Decode(entry.request);
        lock.lock();
        // The entries stay put while the thread decodes: Start and Stop join it first.
        entry.pixels = std::move(pixels);
        entry.state = State::Done;
        mDecoded.notify_all();
    }
}

ImageDecodeAhead::Pixels ImageDecodeAhead::Take(const std::string& path, uint32_t alphaColor)
{
    std::unique_lock lock(mLock);
    for (Entry& entry : mEntries) {
        if (entry.state == State::Taken || entry.request.path != path || entry.request.alphaColor != alphaColor)
            continue;
        if (entry.state == State::Waiting) {
            // The thread has not come to it: read here rather than wait.
            entry.state = State::Taken;
            const Request request = entry.request;
            lock.unlock();
            return Decode(request);
        }
        // Here the entry is Decoding or Done; pixels whose bits are null, from a failed read, are
        // handed out as none.
        mDecoded.wait(lock, [&] { return entry.state == State::Done; });
        entry.state = State::Taken;
        return std::move(entry.pixels);
    }
    return {};
}

void ImageDecodeAhead::Stop()
{
    {
        std::lock_guard lock(mLock);
        // Set under the lock so Run's loop test sees it; Run still finishes the entry it holds
        // before leaving.
        mStopping = true;
    }
    if (mThread.joinable()) mThread.join();
    std::lock_guard lock(mLock);
    mEntries.clear();
    mNext = 0;
}

}  // namespace Lumo
