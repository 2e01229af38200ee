/*
 * Replaces every global operator new and delete of the program with versions that take blocks from
 * malloc, or from posix_memalign for over-aligned requests, and keep a running byte total that
 * OwnHeapBytes reads. The throwing forms retry through the new handler, while the nothrow forms
 * return null on failure. Every delete form, sized or aligned, ends in the same Give.
 */
#include "support/OwnHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gOwnBytes{0};

void* Take(size_t size, size_t alignment)
{
    // A zero-byte request still takes a block, so each call returns a distinct non-null pointer.
    if (size == 0) size = 1;
    void* p = nullptr;
    // The plain forms pass alignment 0, so they and any alignment malloc already meets use malloc.
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    // The usable size is counted rather than the size asked, so Give subtracts exactly the same
    // amount for the same pointer.
    if (p) gOwnBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}

void* TakeOrThrow(size_t size, size_t alignment)
{
    // As the standard operator new does, this calls the installed handler after each failure and
    // tries again, throwing bad_alloc once no handler is set.
    for (;;) {
        if (void* p = Take(size, alignment)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void Give(void* p)
{
    if (!p) return;
    gOwnBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace headless {

size_t OwnHeapBytes() { return gOwnBytes.load(); }

}  // namespace headless

void* operator new(size_t size) { return TakeOrThrow(size, 0); }
void* operator new[](size_t size) { return TakeOrThrow(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Take(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Take(size, size_t(a)); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
