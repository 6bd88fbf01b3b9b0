// libFuzzer target for stored progress: any bytes in the preference file must open to a store
// that reads and saves (a damaged file is set aside and the game starts fresh), never a
// crash or a sanitizer report.
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.clear();
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("gm-prefs-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PrefStore store(file);
        (void)store.getInt("level", 1);
        (void)store.getFloat("bgVolume", 0.5f);
        (void)store.getString("vipPP", "0,0,0");
        store.setInt("level", 2);
        if (!store.save()) __builtin_trap(); // whatever was there, progress can be written
    }
    engine::PrefStore again(file);
    if (again.getInt("level", 1) != 2) __builtin_trap();
    return 0;
}
