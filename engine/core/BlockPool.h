#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

/// Blocks of one size carved from large chunks, for the objects and components a scene makes
/// by the hundred thousand (a board's tiles and gems): no heap block, and so no allocator
/// header or rounding, per object. Freed blocks are reused by the next objects of that size;
/// chunks are kept for the life of the program. Under the address sanitizer every block is
/// an ordinary heap block, so that use after free is still caught. Main thread only, like the
/// objects it serves: a board's teardown frees a million blocks, and a lock would cost each.
class BlockPool {
public:
    /// The pool of blocks of `size` bytes (rounded up to 8), shared by every class of that size.
    static BlockPool& forSize(std::size_t size);

    /// A block of the pool's size, aligned to 8 bytes.
    void* allocate();
    /// Gives back a block from allocate().
    void release(void* block);
    std::size_t blockSize() const { return size_; }

    /// Over every pool: bytes of blocks handed out and not given back, and bytes of chunks
    /// taken from the heap (for benchmarks that count heap bytes per object).
    static std::size_t bytesInUse();
    static std::size_t bytesReserved();

    /// For a class's operator new: a block when `n` is of the pool's size (a class derived
    /// from the pooled one may be larger), else an ordinary heap block.
    void* allocateFor(std::size_t n);
    /// For the class's sized operator delete, the counterpart of allocateFor.
    void releaseFor(void* block, std::size_t n);

private:
    explicit BlockPool(std::size_t size) : size_(size) {}

    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kChunkBytes = 256 * 1024;

    std::size_t size_;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* fresh_ = nullptr; ///< the unused tail of the newest chunk
    std::byte* freshEnd_ = nullptr;
    FreeBlock* free_ = nullptr;
    std::size_t used_ = 0;
};

/// Declares a class's operator new and delete through the BlockPool of its size. Put in the
/// class body; the class's alignment must not exceed 8.
#define GM_POOLED(Type)                                                                \
public:                                                                                \
    static void* operator new(std::size_t n) {                                         \
        static_assert(alignof(Type) <= 8, "pooled blocks are 8-byte aligned");         \
        static ::engine::BlockPool& pool = ::engine::BlockPool::forSize(sizeof(Type)); \
        return pool.allocateFor(n);                                                    \
    }                                                                                  \
    static void operator delete(void* p, std::size_t n) {                              \
        static ::engine::BlockPool& pool = ::engine::BlockPool::forSize(sizeof(Type)); \
        pool.releaseFor(p, n);                                                         \
    }                                                                                  \
                                                                                       \
private:

} // namespace engine
