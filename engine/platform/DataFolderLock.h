#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// One running copy of the program per data folder: an exclusive lock (flock) on a small file
/// in the folder, held for the life of the process and released by the system however it ends
/// (even killed). A second copy started on the same folder finds it taken.
class DataFolderLock {
public:
    /// The lock file's name inside the folder.
    static constexpr const char* kFileName = ".lock";

    enum class State {
        Held, ///< this process holds the folder
        Taken, ///< another running process holds it
        NoLock, ///< no lock can be had here (no folder, a read-only one): nothing holds it
    };

    /// Takes the lock on `folder` (made when missing) at once, without waiting.
    explicit DataFolderLock(const std::filesystem::path& folder);
    /// Lets the lock go.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    /// Why there is no lock (State::NoLock), for the log.
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    State state_ = State::NoLock;
    std::string why_;
};

} // namespace engine
