/*
 * Runs HTTP GETs through libcurl's multi interface, with one HttpRequestState per request. start()
 * checks the address, sets up an easy handle whose callbacks write into that state, and puts the
 * state in active_; poll() then moves the transfers on and hands the ended ones to finish(), while
 * cancel() ends one early. active_ keeps a state alive for as long as curl holds raw pointers into
 * it, so a handle is removed and cleaned up before its state leaves the list.
 */
#include "engine/platform/Http.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpRequestState.h"
#include "engine/platform/Url.h"

namespace engine {

namespace {

std::string trimmedLine(const char* data, size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

// Folds ASCII letters only, so the outcome doesn't depend on the locale; header names may come in
// any case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& s = *static_cast<HttpRequestState*>(user);
    size_t n = size * count;
    // The cap is tested before appending, so the body doesn't grow past maxBody: with a cap of 100
    // and 90 bytes held, a chunk of 20 stops the transfer and none of it is kept.
    if (s.response.body.size() + n > s.maxBody) {
        s.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    s.response.body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& s = *static_cast<HttpRequestState*>(user);
    size_t n = size * count;
    std::string line = trimmedLine(data, n);
    // Each answer in a redirect chain begins with its own status line, so the one kept here is
    // that of the latest answer.
    if (startsWithNoCase(line, "HTTP/")) {
        s.statusLine = line;
    } else if (startsWithNoCase(line, "content-length:")) {
        // Redirect answers are not read; only the answer that is read must fit.
        long code = 0;
        // "HTTP/1.1 302 Found" gives 302, the number after the first space.
        auto sp = s.statusLine.find(' ');
        if (sp != std::string::npos) code = std::strtol(s.statusLine.c_str() + sp + 1, nullptr, 10);
        if (code >= 300 && code < 400) return n;
        std::string_view v(line);
        v.remove_prefix(15);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        unsigned long long length = 0;
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), length);
        // A number too big for the type counts as too large, while text that is no number is
        // passed over and leaves the cap to onBody().
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && length > s.maxBody)) {
            s.tooLarge = true;
            return 0; // stops the transfer
        }
    }
    return n;
}

} // namespace

// Without libcurl both curl_ and multi_ stay null: start() then returns failed requests and poll()
// does nothing.
Http::Http() : curl_(CurlLibrary::get()) {
    if (curl_) multi_ = curl_->multi_init();
    if (Engine* e = Engine::tryCurrent()) {
        e->addHook(this);
        hooked_ = true;
    }
}

// Open transfers are cancelled before the multi handle goes, since the easy handles must leave it
// first. cancel() takes its entry out of active_, which ends the loop, and request copies that
// outlive this object read as done and cancelled.
Http::~Http() {
    if (hooked_)
        if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
    while (!active_.empty()) cancel(*active_.back());
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

namespace {

/// The thread opening the library ahead, while it may still run.
struct Preload {
    std::mutex mutex;
    std::future<void> loading;
};

Preload& preload() {
    static Preload p;
    return p;
}

} // namespace

void Http::preloadLibrary() {
    Preload& p = preload();
    std::lock_guard lock(p.mutex);
    // The future stays valid after a wait, so the library is opened ahead at most once per
    // process.
    if (!p.loading.valid()) p.loading = std::async(std::launch::async, [] { CurlLibrary::get(); });
}

void Http::finishPreload() {
    // Waited for in the program's own time: a thread still starting the library's TLS while
    // the process runs its exit handlers tears that library down under it.
    Preload& p = preload();
    std::lock_guard lock(p.mutex);
    if (p.loading.valid()) p.loading.wait();
}

HttpRequest Http::get(std::string_view url, const HttpOptions& options) {
    return Engine::current().service<Http>().start(url, options);
}

HttpRequest Http::start(std::string_view url, const HttpOptions& options) {
    auto s = std::make_shared<HttpRequestState>();
    s->response.url = Url::complete(url);
    s->maxBody = options.maxBodyBytes;
    // curl takes a time-out of 0 as no limit at all, hence at least 1 ms.
    s->timeoutMs = std::max(1, options.timeoutMs);
    s->startedAt = std::chrono::steady_clock::now();
    // A failed state is not put in active_ and has no owner, so poll() and HttpRequest::cancel()
    // leave it alone.
    auto fail = [&](std::string error) {
        s->done = true;
        s->response.networkError = true;
        s->response.error = std::move(error);
        return HttpRequest(s);
    };
    if (s->response.url.empty()) return fail("no address");
    if (!Url::isWeb(s->response.url))
        return fail("refused address " + s->response.url + ": only http and https are fetched");
    if (!curl_) return fail(CurlLibrary::error());
    if (!multi_) return fail("the web request library did not start");
    CURL* easy = curl_->easy_init();
    if (!easy) return fail("the web request library did not start");
    s->easy = easy;
    curl_->easy_setopt(easy, CURLOPT_URL, s->response.url.c_str());
    curl_->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A count of -1 would mean unlimited redirects to curl.
    curl_->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
    curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s->timeoutMs));
    curl_->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->maxBody));
    curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_->easy_setopt(easy, CURLOPT_WRITEDATA, s.get());
    curl_->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_->easy_setopt(easy, CURLOPT_HEADERDATA, s.get());
    // Lets poll() get from a finished easy handle back to its state.
    curl_->easy_setopt(easy, CURLOPT_PRIVATE, s.get());
    // On failure the handle is freed here, because finish() and cancel() only see requests that
    // made it into active_.
    if (curl_->multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_->easy_cleanup(easy);
        s->easy = nullptr;
        return fail("the web request could not be started");
    }
    s->owner = this;
    active_.push_back(s);
    return HttpRequest(s);
}

void Http::poll() {
    if (!multi_ || active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    // A request nobody waits for any more is dropped.
    for (size_t i = active_.size(); i-- > 0;)
        if (active_[i].use_count() == 1) cancel(*active_[i]);
    if (active_.empty()) return;
    int running = 0;
    curl_->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_->multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequestState* s = nullptr;
        curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &s);
        // The result is passed by value because finish() removes the handle, after which msg is no
        // longer valid.
        if (s) finish(*s, static_cast<int>(msg->data.result));
    }
}

void Http::finish(HttpRequestState& s, int curlCode) {
    auto* easy = static_cast<CURL*>(s.easy);
    HttpResponse& r = s.response;
    long status = 0;
    curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    auto code = static_cast<CURLcode>(curlCode);
    // Tested first: stopping from onBody() or onHeader() arrives here as a plain write error, and
    // only tooLarge tells the real cause.
    if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.networkError = true;
        r.error = "the answer's body is larger than " + std::to_string(s.maxBody) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.networkError = true;
        r.error = "no complete answer within " + std::to_string(s.timeoutMs) + " ms";
        if (s.errorBuffer[0]) r.error += std::string(" (") + s.errorBuffer + ")";
    } else if (code != CURLE_OK) {
        r.networkError = true;
        r.error = s.errorBuffer[0] ? std::string(s.errorBuffer) : std::string(curl_->easy_strerror(code));
    } else if (status >= 400) {
        r.error = s.statusLine.empty() ? "HTTP " + std::to_string(status) : s.statusLine;
    }
    if (r.networkError) r.body.clear();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.startedAt).count();
    curl_->multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    curl_->easy_cleanup(easy);
    s.easy = nullptr;
    s.owner = nullptr;
    s.done = true;
    // Kept last, as this may drop the final reference to s.
    std::erase_if(active_, [&](const auto& p) { return p.get() == &s; });
}

void Http::cancel(HttpRequestState& s) {
    if (s.done) return;
    auto keep = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &s; });
    // Holds the state until the end of this function, since active_ may own the last reference to
    // it.
    std::shared_ptr<HttpRequestState> hold = keep != active_.end() ? *keep : nullptr;
    auto* easy = static_cast<CURL*>(s.easy);
    if (easy) {
        curl_->multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        curl_->easy_cleanup(easy);
        s.easy = nullptr;
    }
    s.response.networkError = true;
    s.response.error = "cancelled";
    s.response.body.clear();
    s.response.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.startedAt).count();
    s.owner = nullptr;
    s.done = true;
    std::erase_if(active_, [&](const auto& p) { return p.get() == &s; });
}

} // namespace engine
