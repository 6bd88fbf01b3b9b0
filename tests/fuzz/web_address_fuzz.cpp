// libFuzzer target for the addresses handed to the browser (the content page and the download
// page come from the remote switches): any bytes give either a refusal with a reason, or a
// browser form that is plain printable ASCII, keeps the scheme and is its own browser form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    std::string out, why;
    if (!engine::WebAddress::toBrowserForm(address, out, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (!why.empty()) __builtin_trap();
    for (char c : out)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) __builtin_trap();
    if (out.rfind("http://", 0) != 0 && out.rfind("https://", 0) != 0) __builtin_trap();
    std::string again, whyAgain;
    if (!engine::WebAddress::toBrowserForm(out, again, whyAgain) || again != out) __builtin_trap();
    return 0;
}
