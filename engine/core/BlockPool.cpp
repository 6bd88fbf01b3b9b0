/*
 * Hands out fixed-size blocks from one pool per rounded size. allocate() prefers a block from the
 * free list, then cuts one from the newest chunk, and takes a new chunk only when that is used up.
 * A lock guards the table of pools, while the blocks themselves are handled without one.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <mutex>
#include <new>
#include <thread>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

#ifndef NDEBUG
// The thread that made the first pooled block; every later one must come from it too.
bool onMainThread() {
    static const std::thread::id first = std::this_thread::get_id();
    return std::this_thread::get_id() == first;
}
#endif

// Rounds up to a multiple of 8, and to no less than a pointer, since a free block stores its link
// in itself: 1 gives 8, 20 gives 24, 24 stays 24.
std::size_t rounded(std::size_t size) { return (std::max<std::size_t>(size, sizeof(void*)) + 7) & ~std::size_t(7); }

// Never destroyed: objects may go after statics do.
std::mutex poolsLock;
std::map<std::size_t, BlockPool*>& pools() {
    static auto* all = new std::map<std::size_t, BlockPool*>();
    return *all;
}

} // namespace

BlockPool& BlockPool::forSize(std::size_t size) {
    const std::size_t s = rounded(size);
    std::lock_guard<std::mutex> hold(poolsLock);
    BlockPool*& pool = pools()[s];
    // Pools are not deleted, so callers may keep the reference, as GM_POOLED does in a static.
    if (!pool) pool = new BlockPool(s);
    return *pool;
}

std::size_t BlockPool::bytesInUse() {
    std::lock_guard<std::mutex> hold(poolsLock);
    std::size_t n = 0;
    for (auto& [size, pool] : pools()) {
        n += pool->used_ * size;
    }
    return n;
}

std::size_t BlockPool::bytesReserved() {
    std::lock_guard<std::mutex> hold(poolsLock);
    std::size_t n = 0;
    for (auto& [size, pool] : pools()) {
        n += pool->chunks_.size() * std::max(kChunkBytes, size);
    }
    return n;
}

void* BlockPool::allocate() {
    assert(onMainThread());
    ++used_;
    if (free_) {
        FreeBlock* b = free_;
        free_ = b->next;
        return b;
    }
    // Also true at first, when both pointers are null. A tail too short for a block is left
    // unused: 24-byte blocks fit 10922 times in a chunk, leaving 16 bytes.
    if (fresh_ + size_ > freshEnd_) {
        const std::size_t bytes = std::max(kChunkBytes, size_);
        chunks_.emplace_back(new std::byte[bytes]); // left uninitialised: pages are touched as used
        fresh_ = chunks_.back().get();
        freshEnd_ = fresh_ + bytes;
    }
    void* b = fresh_;
    fresh_ += size_;
    return b;
}

void BlockPool::release(void* block) {
    if (!block) return;
    assert(onMainThread());
    --used_;
    // The link overwrites the block's first bytes, and the block freed last is reused first.
    free_ = new (block) FreeBlock{free_};
}

void* BlockPool::allocateFor(std::size_t n) {
    if (kPooling && rounded(n) == size_) return allocate();
    return ::operator new(n);
}

void BlockPool::releaseFor(void* block, std::size_t n) {
    // Must make the same choice as allocateFor, so `n` has to be the size that was allocated;
    // otherwise a heap block would land in the free list.
    if (kPooling && rounded(n) == size_) release(block);
    else ::operator delete(block);
}

} // namespace engine
