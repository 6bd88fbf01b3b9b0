/*
 * Splits a colon-separated folder list and probes the folders in order with access(), so earlier
 * ones win.
 */
#include "engine/platform/ProgramPath.h"

#include <unistd.h>

#include <cstdlib>

namespace engine {

std::string ProgramPath::find(std::string_view name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" start goes 0, 3, 6, and 6 is past the size of 5.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Skips empty entries, which a shell would take as the current folder.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + std::string(name);
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace engine
