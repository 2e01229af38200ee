#include "platform/Presenter.h"

#include "platform/SdlDevice3D.h"

#include <SDL.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat {

namespace {

SDL_Renderer* Renderer(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* Texture(void* p) { return static_cast<SDL_Texture*>(p); }

// 16-bit surfaces are widened into a 32-bit texture here, by bit replication (a channel at
// its maximum becomes 255), so the picture does not depend on how a driver or a converter
// expands 5- and 6-bit channels. 32-bit surfaces with red in the high byte go into a texture
// of the other byte order, red and blue swapped here in vectors: the GL renderer keeps its
// textures red first, and its own conversion is a loop over every pixel that costs as much
// as a third of a software frame.
Uint32 TextureFormat(const PixelFormat& f)
{
    if (f.bitCount == 16) return SDL_PIXELFORMAT_RGB888;
    if (f == kFormatRgb32) return SDL_PIXELFORMAT_BGR888;
    return SdlSurfaceFormat(f);
}

void SwapRedBlue(const Surface& surface, uint8_t* texels, int pitch)
{
    const int width = surface.Width();
    for (int y = 0; y < surface.Height(); ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(surface.Row(y));
        uint32_t* dst = reinterpret_cast<uint32_t*>(texels + size_t(y) * size_t(pitch));
        int x = 0;
#ifdef __SSE2__
        const __m128i keep = _mm_set1_epi32(int(0xFF00FF00));
        for (; x + 4 <= width; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i rb = _mm_andnot_si128(keep, p);  // the two 16-bit halves of each pixel swap
            const __m128i br = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rb, 0xB1), 0xB1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_and_si128(p, keep), br));
        }
#endif
        for (; x < width; ++x) {
            const uint32_t p = src[x];
            dst[x] = (p & 0xFF00FF00) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
        }
    }
}

void Widen16(const Surface& surface, uint8_t* texels, int pitch)
{
    const PixelFormat& f = surface.Format();
    const int greenBits = f.greenMask == 0x07E0 ? 6 : 5;
    const int redShift = greenBits == 6 ? 11 : 10;
    for (int y = 0; y < surface.Height(); ++y) {
        const uint16_t* src = reinterpret_cast<const uint16_t*>(surface.Row(y));
        uint32_t* dst = reinterpret_cast<uint32_t*>(texels + size_t(y) * size_t(pitch));
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t p = src[x];
            const uint32_t r = (p >> redShift) & 0x1F;
            const uint32_t g = (p >> 5) & ((1u << greenBits) - 1);
            const uint32_t b = p & 0x1F;
            const uint32_t r8 = (r << 3) | (r >> 2);
            const uint32_t g8 = greenBits == 6 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
            const uint32_t b8 = (b << 3) | (b >> 2);
            dst[x] = (r8 << 16) | (g8 << 8) | b8;
        }
    }
}

}  // namespace

SurfaceRect LetterboxRect(int areaWidth, int areaHeight, int sourceWidth, int sourceHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return {};
    // Compare aspects by cross-multiplication so that an exact fit has no bars at all.
    if (int64_t(areaWidth) * sourceHeight >= int64_t(areaHeight) * sourceWidth) {
        const int w = int(int64_t(sourceWidth) * areaHeight / sourceHeight);
        const int x = (areaWidth - w) / 2;
        return {x, 0, x + w, areaHeight};
    }
    const int h = int(int64_t(sourceHeight) * areaWidth / sourceWidth);
    const int y = (areaHeight - h) / 2;
    return {0, y, areaWidth, y + h};
}

std::unique_ptr<Presenter> Presenter::Create(Window& window, int width, int height, PixelFormat format,
                                             std::string& error)
{
    const Uint32 textureFormat = TextureFormat(format);
    if (SdlSurfaceFormat(format) == SDL_PIXELFORMAT_UNKNOWN || width <= 0 || height <= 0) {
        error = "no texture form for this surface";
        return nullptr;
    }
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window.mHandle);
    SDL_Renderer* renderer = SDL_GetRenderer(sdlWindow);
    if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (!renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        error = SDL_GetError();
        return nullptr;
    }
    // Scaled pictures are smoothed, as a monitor's own scaler would.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return std::unique_ptr<Presenter>(new Presenter(renderer, texture, width, height, format));
}

Presenter::Presenter(void* renderer, void* texture, int width, int height, PixelFormat format)
    : mRenderer(renderer), mTexture(texture), mWidth(width), mHeight(height), mFormat(format),
      mDevices(MakeSdlDeviceFactory(renderer))
{
}

Presenter::~Presenter()
{
    SDL_DestroyTexture(Texture(mTexture));
    if (mOverlay) SDL_DestroyTexture(Texture(mOverlay));
}

bool Presenter::DrawFrame()
{
    SDL_Renderer* r = Renderer(mRenderer);
    // A 3-D device may have left its render target bound.
    if (SDL_GetRenderTarget(r) && SDL_SetRenderTarget(r, nullptr) != 0) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0) return false;
    const SurfaceRect fit = LetterboxRect(outW, outH, mWidth, mHeight);
    const SDL_Rect dst{fit.left, fit.top, fit.Width(), fit.Height()};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_Texture* shown = Texture(mShownTarget ? mShownTarget : mTexture);
    if (SDL_RenderClear(r) != 0 || SDL_RenderCopy(r, shown, nullptr, &dst) != 0) return false;
    if (!mOverlayShown) return true;
    // The overlay's place scaled as the picture is.
    auto scaleX = [&](int x) { return fit.left + int(int64_t(x) * fit.Width() / mWidth); };
    auto scaleY = [&](int y) { return fit.top + int(int64_t(y) * fit.Height() / mHeight); };
    const SDL_Rect src{mOverlaySource.left, mOverlaySource.top, mOverlaySource.Width(), mOverlaySource.Height()};
    const SDL_Rect to{scaleX(mOverlayDest.left), scaleY(mOverlayDest.top),
                      scaleX(mOverlayDest.right) - scaleX(mOverlayDest.left),
                      scaleY(mOverlayDest.bottom) - scaleY(mOverlayDest.top)};
    return SDL_RenderCopy(r, Texture(mOverlay), &src, &to) == 0;
}

// Uploads the overlay's pixels to be drawn over the next frames; false when that failed.
bool Presenter::SetOverlay(const Surface* overlay, const SurfaceRect& source, const SurfaceRect& dest)
{
    mOverlayShown = false;
    if (!overlay || source.Width() <= 0 || source.Height() <= 0) return true;
    const Uint32 format = SdlSurfaceFormat(overlay->Format());
    int w = 0, h = 0;
    Uint32 have = 0;
    if (mOverlay && (SDL_QueryTexture(Texture(mOverlay), &have, nullptr, &w, &h) != 0 || have != format ||
                     w != overlay->Width() || h != overlay->Height())) {
        SDL_DestroyTexture(Texture(mOverlay));
        mOverlay = nullptr;
    }
    if (!mOverlay)
        mOverlay = SDL_CreateTexture(Renderer(mRenderer), format, SDL_TEXTUREACCESS_STREAMING, overlay->Width(),
                                     overlay->Height());
    if (!mOverlay || SDL_UpdateTexture(Texture(mOverlay), nullptr, overlay->Row(0), overlay->Pitch()) != 0)
        return false;
    mOverlayShown = true;
    mOverlaySource = source;
    mOverlayDest = dest;
    return true;
}

bool Presenter::PresentTarget(Device3D& device, const Surface* overlay, const SurfaceRect& source,
                              const SurfaceRect& dest)
{
    SDL_Texture* target = static_cast<SDL_Texture*>(DeviceTargetTexture(device));
    if (!target || device.TargetWidth() != mWidth || device.TargetHeight() != mHeight) return false;
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    if (!SetOverlay(overlay, source, dest)) return false;
    mShownTarget = target;
    if (!DrawFrame()) return false;
    SDL_RenderPresent(Renderer(mRenderer));
    return true;
}

bool Presenter::Present(const Surface& surface, const Surface* overlay, const SurfaceRect& source,
                        const SurfaceRect& dest)
{
    if (surface.IsLocked() || surface.Width() != mWidth || surface.Height() != mHeight ||
        !(surface.Format() == mFormat))
        return false;
    mShownTarget = nullptr;
    if (mFormat.bitCount == 16 || mFormat == kFormatRgb32) {
        void* texels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(Texture(mTexture), nullptr, &texels, &pitch) != 0) return false;
        if (mFormat.bitCount == 16)
            Widen16(surface, static_cast<uint8_t*>(texels), pitch);
        else
            SwapRedBlue(surface, static_cast<uint8_t*>(texels), pitch);
        SDL_UnlockTexture(Texture(mTexture));
    } else if (SDL_UpdateTexture(Texture(mTexture), nullptr, surface.Row(0), surface.Pitch()) != 0) {
        return false;
    }
    if (!SetOverlay(overlay, source, dest) || !DrawFrame()) return false;
    SDL_RenderPresent(Renderer(mRenderer));
    return true;
}

bool Presenter::ReadBack(std::vector<uint32_t>& pixels, int& width, int& height)
{
    // The presented buffer is gone after the swap; drawing the same texture again gives
    // the same picture in the back buffer, which can be read.
    SDL_Renderer* r = Renderer(mRenderer);
    if (!DrawFrame() || SDL_GetRendererOutputSize(r, &width, &height) != 0) return false;
    pixels.assign(size_t(width) * size_t(height), 0);
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
}

bool Presenter::Finish()
{
    // Reading a pixel back waits for the drawing; what the pixel holds does not matter.
    SDL_Renderer* r = Renderer(mRenderer);
    if (SDL_GetRenderTarget(r) && SDL_SetRenderTarget(r, nullptr) != 0) return false;
    const SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel = 0;
    return SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0;
}

}  // namespace plat
