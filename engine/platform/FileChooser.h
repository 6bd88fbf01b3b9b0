#pragma once
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/platform/PortalFileChooser.h"

namespace engine {


/// The desktop's own dialog for choosing one file to open: the desktop portal's over the
/// session bus (PortalFileChooser) first; when no portal answers, zenity, else kdialog,
/// whichever is on PATH, started without a shell (the arguments as an array). The answer is
/// read without blocking, a little each frame through poll(). When none of them can show its
/// dialog, the state says Unavailable and the game offers its own.
class FileChooser {
public:
    enum class State {
        Idle, ///< nothing asked yet
        Waiting, ///< the dialog is up
        Chosen, ///< path() holds the chosen file
        Cancelled, ///< the player closed the dialog without a choice
        Unavailable, ///< no desktop dialog could be shown
    };
    /// The files the dialog lists: a caption and the endings ("png", "jpg"), matched in any case.
    struct Filter {
        std::string caption;
        std::vector<std::string> endings;
    };

    FileChooser() = default;
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;
    /// Closes a dialog still up.
    ~FileChooser();

    /// Opens the dialog in `folder`; false (and Unavailable) when there is no portal to ask
    /// and no dialog program on PATH.
    bool start(const std::string& title, const std::string& folder, const Filter& filter);
    /// Reads what the dialog has written so far and whether it has ended; never waits.
    State poll();
    State state() const { return state_; }
    const std::string& path() const { return path_; }
    /// Closes a dialog still up (Cancelled).
    void cancel();
    /// Seconds the portal has to answer before the programs are tried (default 3).
    void setPortalTimeout(double seconds) { portalTimeout_ = seconds; }
    /// Whether the dialog up now is the portal's.
    bool viaPortal() const { return portal_ != nullptr; }

    /// The argument lists given to zenity and kdialog (the program name first).
    static std::vector<std::string> zenityArguments(const std::string& title, const std::string& folder,
                                                    const Filter& filter);
    static std::vector<std::string> kdialogArguments(const std::string& title, const std::string& folder,
                                                     const Filter& filter);

private:
    bool startProgram();
    void finish(int status);
    void closePipe();

    std::string title_, folder_;
    Filter filter_;
    std::unique_ptr<PortalFileChooser> portal_;
    double portalTimeout_ = 3.0;

    State state_ = State::Idle;
    std::string path_;
    std::string out_;
    pid_t child_ = -1;
    int pipe_ = -1;
};

} // namespace engine
