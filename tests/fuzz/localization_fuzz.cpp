// libFuzzer target for the text tables (assets/i18n/<code>.json): any bytes must give a table
// of texts, or an empty table and a warning, and never an exception, a crash or a sanitizer
// report.
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.clear();
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    engine::LocalizationTable::Texts texts;
    texts.emplace("stale", "from an earlier table");
    const bool ok = engine::LocalizationTable::parse(json, "fuzz.json", texts);
    if (!ok && (!texts.empty() || quiet.count(engine::LogLevel::Warning) != 1)) __builtin_trap();
    if (ok && texts.count("stale") != 0 && json.find("stale") == std::string_view::npos) __builtin_trap();
    return 0;
}
