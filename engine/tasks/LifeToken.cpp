#include "engine/tasks/LifeToken.h"

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Tokens live in blocks of a few thousand; freed ones are reused. A token outlives its
// object while handles to it remain.
struct TokenPool {
    static constexpr size_t kBlock = 4096;
    std::mutex lock;
    std::vector<std::unique_ptr<LifeToken[]>> blocks;
    std::vector<LifeToken*> free;
};

TokenPool& pool() {
    static TokenPool* p = new TokenPool(); // never destroyed: handles may outlive statics
    return *p;
}

} // namespace

LifeToken* LifeToken::make() {
    TokenPool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.free.empty()) {
        p.blocks.push_back(std::make_unique<LifeToken[]>(TokenPool::kBlock));
        LifeToken* block = p.blocks.back().get();
        p.free.reserve(p.free.size() + TokenPool::kBlock);
        for (size_t i = TokenPool::kBlock; i-- > 0;) p.free.push_back(block + i);
    }
    LifeToken* t = p.free.back();
    p.free.pop_back();
    t->holders = 1;
    t->alive = true;
    return t;
}

void LifeToken::release(LifeToken* t) {
    if (--t->holders > 0) return;
    TokenPool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    p.free.push_back(t);
}

} // namespace engine
