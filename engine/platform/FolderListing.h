#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// What a folder holds for a file browser: its folders and the files with one of the wanted
/// endings, hidden ones (a leading dot) left out, folders first, each group sorted by name
/// regardless of case. An unreadable folder lists nothing and says why.
class FolderListing {
public:
    struct Entry {
        std::string name;
        bool folder = false;
    };

    /// Lists `folder`, at most `limit` entries; `endings` in lower case without the dot.
    static FolderListing read(const std::filesystem::path& folder, const std::vector<std::string>& endings,
                              size_t limit = 500);

    std::vector<Entry> entries;
    /// Entries past the limit, left out.
    size_t leftOut = 0;
    /// Empty when the folder was read.
    std::string error;
};

} // namespace engine
