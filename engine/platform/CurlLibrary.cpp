#include "engine/platform/CurlLibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace engine {

namespace {

// The run-time name of the libcurl the program is built against (its major version 4).
constexpr const char* kLibraryName = "libcurl.so.4";

} // namespace

struct CurlLibrary::Loaded {
    CurlLibrary api;
    bool ok = false;
    std::string error;
};

const CurlLibrary::Loaded& CurlLibrary::loaded() {
    static const Loaded result = [] {
        Loaded r;
#ifdef __EMSCRIPTEN__
        // A page loads no libraries while it runs (the web build links none for requests).
        r.error = "the web request library is not part of the web build";
        return r;
#endif
        void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            r.error = std::string("the web request library cannot be opened: ") + (why ? why : kLibraryName);
            return r;
        }
        bool all = true;
        auto take = [&](auto& entry, const char* name) {
            void* p = dlsym(handle, name);
            if (!p) all = false;
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(p);
        };
        CurlLibrary& a = r.api;
        take(a.easy_init, "curl_easy_init");
        take(a.easy_setopt, "curl_easy_setopt");
        take(a.easy_getinfo, "curl_easy_getinfo");
        take(a.easy_cleanup, "curl_easy_cleanup");
        take(a.easy_strerror, "curl_easy_strerror");
        take(a.multi_init, "curl_multi_init");
        take(a.multi_add_handle, "curl_multi_add_handle");
        take(a.multi_remove_handle, "curl_multi_remove_handle");
        take(a.multi_perform, "curl_multi_perform");
        take(a.multi_info_read, "curl_multi_info_read");
        take(a.multi_cleanup, "curl_multi_cleanup");
        decltype(&::curl_global_init) globalInit = nullptr;
        take(globalInit, "curl_global_init");
        if (!all) {
            r.error = std::string("the web request library ") + kLibraryName + " lacks entry points this program needs";
            return r;
        }
        // Once per process, before any other call, as libcurl asks; get() is made once too.
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            r.error = "the web request library did not start";
            return r;
        }
        r.ok = true;
        return r;
    }();
    return result;
}

const CurlLibrary* CurlLibrary::get() {
    const Loaded& l = loaded();
    // Points into the static result, so callers may keep the pointer, as Http does.
    return l.ok ? &l.api : nullptr;
}

const std::string& CurlLibrary::error() { return loaded().error; }

} // namespace engine
