// The web build's host: the page's `window.gemMosaicHost`, or stand-in answers without one.
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebHostBridge.h"

#include <emscripten.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HostCallbackQueue.h"

namespace engine {

namespace {

enum PageAnswer { kNoPageMethod = 0, kAsked = 1, kThrew = 2 };

// Runs gemMosaicHost[method](args, answer) when the page has that method; what happened.
// The answer function hands the page's reply to gm_host_answer, in whatever later turn the
// page calls it.
// clang-format off
EM_JS(int, gm_page_host_call, (const char* method, const char* const* args, int count), {
    const host = globalThis.gemMosaicHost;
    const name = UTF8ToString(method);
    if (!host || typeof host[name] != 'function') return 0;
    const list = [];
    for (let i = 0; i < count; i++) list.push(UTF8ToString(HEAPU32[(args >>> 2) + i]));
    const answer = (objectName, answerMethod, arg) => {
        Module.ccall('gm_host_answer', null, ['string', 'string', 'string'],
                     [String(objectName), String(answerMethod), arg === undefined || arg === null ? null : String(arg)]);
    };
    try {
        host[name](list, answer);
        return 1;
    } catch (e) {
        console.error('gemMosaicHost.' + name + ' failed:', e);
        return 2;
    }
});
// clang-format on

} // namespace

WebHostBridge::WebHostBridge(Answers standIn) : standIn_(std::move(standIn)) {}

void WebHostBridge::call(const std::string& method, const std::vector<std::string>& args) {
    std::vector<const char*> list;
    list.reserve(args.size());
    for (const std::string& a : args) list.push_back(a.c_str());
    switch (gm_page_host_call(method.c_str(), list.data(), static_cast<int>(list.size()))) {
        case kAsked: Log::info("Host: the page's host was asked for " + method); return;
        case kThrew: Log::warning("Host: the page's host failed at " + method + "; nothing answered"); return;
        default: break;
    }
    auto it = standIn_.find(method);
    if (it == standIn_.end()) {
        Log::info("Host: " + method + " has no answer on this page");
        return;
    }
    HostCallbackQueue::current().postByName(it->second.objectName, it->second.method);
}

} // namespace engine

extern "C" {

// The page's host answering: runs `method` on the object named `objectName` in a later frame.
EMSCRIPTEN_KEEPALIVE void gm_host_answer(const char* objectName, const char* method, const char* arg) {
    if (!objectName || !method || !engine::Engine::tryCurrent()) return;
    std::optional<std::string> value;
    if (arg) value = arg;
    engine::HostCallbackQueue::current().postByName(objectName, method, std::move(value));
}
}

#endif
