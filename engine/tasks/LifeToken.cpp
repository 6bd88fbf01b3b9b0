#include "engine/tasks/LifeToken.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

// Tokens live in blocks of a few thousand; a freed one holds the link to the next free one
// in its own bytes, so the free list costs nothing. A token outlives its object while
// handles to it remain.
union TokenCell {
    TokenCell() : next(nullptr) {}
    LifeToken token;
    TokenCell* next;
};
static_assert(sizeof(TokenCell) == sizeof(LifeToken)); // the free link takes no room of its own

struct TokenPool {
    static constexpr size_t kBlock = 4096;
    std::mutex lock;
    std::vector<std::unique_ptr<TokenCell[]>> blocks;
    TokenCell* free = nullptr;
};

TokenPool& pool() {
    static TokenPool* p = new TokenPool(); // never destroyed: handles may outlive statics
    return *p;
}

} // namespace

LifeToken* LifeToken::make() {
    TokenPool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.free) {
        p.blocks.push_back(std::make_unique<TokenCell[]>(TokenPool::kBlock));
        TokenCell* block = p.blocks.back().get();
        for (size_t i = TokenPool::kBlock; i-- > 0;) {
            block[i].next = p.free;
            p.free = &block[i];
        }
    }
    TokenCell* cell = p.free;
    p.free = cell->next;
    auto* t = new (&cell->token) LifeToken();
    t->holders = 1;
    t->alive = true;
    return t;
}

void LifeToken::release(LifeToken* t) {
    if (--t->holders > 0) return;
    TokenPool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto* cell = reinterpret_cast<TokenCell*>(t);
    cell->next = p.free;
    p.free = cell;
}

} // namespace engine
