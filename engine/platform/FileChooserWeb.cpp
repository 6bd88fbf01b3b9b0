// The file chooser of the web build: the page's own file input. The chosen file is copied
// into the page's files (under /tmp/chosen/) and its path handed on as a desktop dialog's is.
#ifdef __EMSCRIPTEN__
#include "engine/platform/FileChooser.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Opens a file input for the endings given ("png,jpg"); its outcome goes to the page's
// gemMosaicChooser object: 1 chosen (with its path), 2 cancelled, 3 refused.
// clang-format off
EM_JS(void, pageChooseFile, (const char* endings), {
    const accept = UTF8ToString(endings).split(",").map(e => "." + e).join(",");
    const chooser = (globalThis.gemMosaicChooser = {state: 0, path: ""});
    const input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.style.display = "none";
    document.body.appendChild(input);
    const done = (state, path) => {
        chooser.state = state;
        chooser.path = path || "";
        input.remove();
    };
    input.addEventListener("cancel", () => done(2));
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        if (!file) return done(2);
        file.arrayBuffer().then(bytes => {
            try {
                FS.mkdirTree("/tmp/chosen");
            } catch (e) {
            }
            const path = "/tmp/chosen/" + file.name.split("/").join("_");
            FS.writeFile(path, new Uint8Array(bytes));
            done(1, path);
        }, () => done(3));
    });
    try {
        input.click();
    } catch (e) {
        done(3);
    }
});
// clang-format on

// clang-format off
EM_JS(int, pageChooserState, (), { return globalThis.gemMosaicChooser ? globalThis.gemMosaicChooser.state : 0; });
// clang-format on

// clang-format off
EM_JS(char*, pageChosenPath, (), {
    const path = globalThis.gemMosaicChooser ? globalThis.gemMosaicChooser.path : "";
    const size = lengthBytesUTF8(path) + 1;
    const out = _malloc(size);
    stringToUTF8(path, out, size);
    return out;
});
// clang-format on

// clang-format off
EM_JS(void, pageForgetChooser, (), { globalThis.gemMosaicChooser = null; });
// clang-format on

} // namespace

FileChooser::~FileChooser() { cancel(); }

bool FileChooser::start(const std::string&, const std::string&, const Filter& filter) {
    cancel();
    path_.clear();
    std::string endings;
    for (const std::string& e : filter.endings) endings += (endings.empty() ? "" : ",") + e;
    pageChooseFile(endings.c_str());
    state_ = State::Waiting;
    Log::info("file chooser: the page's file input");
    return true;
}

FileChooser::State FileChooser::poll() {
    if (state_ != State::Waiting) return state_;
    switch (pageChooserState()) {
        case 1: {
            char* path = pageChosenPath();
            path_ = path;
            std::free(path);
            state_ = path_.empty() ? State::Cancelled : State::Chosen;
            pageForgetChooser();
            break;
        }
        case 2:
            state_ = State::Cancelled;
            pageForgetChooser();
            break;
        case 3:
            state_ = State::Unavailable;
            pageForgetChooser();
            break;
        default: break;
    }
    return state_;
}

void FileChooser::cancel() {
    if (state_ == State::Waiting) {
        pageForgetChooser();
        state_ = State::Cancelled;
    }
}

void FileChooser::finish(int) {}

void FileChooser::closePipe() {}

} // namespace engine
#endif
