/*
 * Lists a folder's visible subfolders and the files with wanted endings, sorted and cut to a
 * limit.
 */
#include "engine/platform/FolderListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

FolderListing FolderListing::read(const std::filesystem::path& folder, const std::vector<std::string>& endings,
                                  size_t limit) {
    namespace fs = std::filesystem;
    FolderListing out;
    std::error_code ec;
    // A folder the user may not read gives an empty listing, not an error.
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // Entries gathered before the failure are kept.
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            out.entries.push_back({name, true});
            continue;
        }
        if (!it->is_regular_file(typeError)) continue;
        const std::string ext = lower(it->path().extension().string());
        // ".PNG" becomes "png" here, so `endings` must be lower case and without the dot.
        if (ext.size() > 1 && std::find(endings.begin(), endings.end(), ext.substr(1)) != endings.end())
            out.entries.push_back({name, false});
    }
    std::sort(out.entries.begin(), out.entries.end(), [](const Entry& a, const Entry& b) {
        // Folders come first, then names regardless of case; names differing only in case fall
        // back to exact order, which keeps the result stable.
        if (a.folder != b.folder) return a.folder;
        const std::string la = lower(a.name), lb = lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    // Cut after sorting: with 12 entries and a limit of 10, the last two in order go and leftOut
    // is 2.
    if (out.entries.size() > limit) {
        out.leftOut = out.entries.size() - limit;
        out.entries.resize(limit);
    }
    return out;
}

} // namespace engine
