// libFuzzer target for the remote switch reply: any bytes go through the JSON reader and the
// reading of the four switch members by kind and text form, and the switch address through
// the web-address completion. Never a crash, an exception or a sanitizer report; a parsed
// document must survive its own compact form unchanged, and completing an address twice
// changes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/Json.h"
#include "engine/platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonParse reply = engine::Json::parse(text);
    if (!reply) {
        if (reply.error.empty()) __builtin_trap();
        return 0;
    }
    const engine::JsonValue& root = *reply.value;
    for (const char* name : {"noadversion", "ad", "show_cpu", "cpu_url"}) {
        auto member = root.member(name);
        if (!member) continue;
        auto text = member->textForm();
        if (member->kind() == engine::JsonKind::Null) {
            if (text) __builtin_trap();
            continue;
        }
        if (!text) __builtin_trap();
        if (member->kind() == engine::JsonKind::String && *text != *member->string()) __builtin_trap();
        if (!root.member(name, member->kind())) __builtin_trap();
        std::string url = engine::Url::complete(*text);
        if (engine::Url::complete(url) != url) __builtin_trap();
    }
    std::string compact = root.dump();
    engine::JsonParse again = engine::Json::parse(compact);
    if (!again || again.value->dump() != compact) __builtin_trap();
    return 0;
}
