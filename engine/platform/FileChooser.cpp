/*
 * Runs a desktop file dialog and turns its outcome into a state and a path. start() asks the
 * portal first; if that fails at once, or later during poll(), startProgram() launches zenity or
 * kdialog with its output going to a pipe. poll() is meant to be called repeatedly: it drains the
 * pipe, checks whether the child has ended, and leaves finish() to judge the exit code and the
 * text. cancel() ends whichever dialog is up, and both start() and the destructor go through it,
 * so one chooser never has two dialogs.
 */
#include "engine/platform/FileChooser.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/PortalFileChooser.h"
#include "engine/platform/ProgramPath.h"

extern char** environ;

namespace engine {

namespace {

/// "*.png *.PNG *.jpg ...": each ending in lower and upper case.
std::string globs(const FileChooser::Filter& filter) {
    std::string out;
    for (const std::string& e : filter.endings) {
        std::string upper = e;
        // toupper() is undefined for negative values, hence the cast to unsigned char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& v : {e, upper}) {
            if (!out.empty()) out += ' ';
            out += "*." + v;
        }
    }
    return out;
}

// The ending slash marks the path as a folder to open in, not a file name to preselect. An empty
// folder stays empty, since a lone "/" would mean the root.
std::string withSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

std::vector<std::string> FileChooser::zenityArguments(const std::string& title, const std::string& folder,
                                                      const Filter& filter) {
    return {"zenity", "--file-selection", "--title=" + title, "--filename=" + withSlash(folder),
            "--file-filter=" + filter.caption + " | " + globs(filter)};
}

// kdialog wants the patterns before the caption, the reverse of zenity's order.
std::vector<std::string> FileChooser::kdialogArguments(const std::string& title, const std::string& folder,
                                                       const Filter& filter) {
    return {"kdialog", "--title", title, "--getopenfilename", withSlash(folder), globs(filter) + "|" + filter.caption};
}

#ifndef __EMSCRIPTEN__
// The web build's chooser is the page's file input (FileChooserWeb.cpp).

FileChooser::~FileChooser() { cancel(); }

bool FileChooser::start(const std::string& title, const std::string& folder, const Filter& filter) {
    cancel();
    path_.clear();
    out_.clear();
    // Kept because poll() may need them for startProgram() long after this call has returned.
    title_ = title;
    folder_ = folder;
    filter_ = filter;
    portal_ = std::make_unique<PortalFileChooser>();
    portal_->setReplyTimeout(portalTimeout_);
    if (portal_->start(title, folder, {filter.caption, filter.endings})) {
        state_ = State::Waiting;
        return true;
    }
    portal_.reset();
    return startProgram();
}

bool FileChooser::startProgram() {
    const std::string& title = title_;
    const std::string& folder = folder_;
    const Filter& filter = filter_;
    std::vector<std::string> args;
    if (!ProgramPath::find("zenity").empty()) args = zenityArguments(title, folder, filter);
    else if (!ProgramPath::find("kdialog").empty()) args = kdialogArguments(title, folder, filter);
    if (args.empty()) {
        state_ = State::Unavailable;
        return false;
    }
    int fds[2];
    // Close-on-exec keeps both ends out of child programs; the dup2 below gives the dialog its own
    // copy of the write end as standard output, without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        Log::warning("file chooser: no pipe");
        state_ = State::Unavailable;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next: while it stayed open, reading the pipe would never
    // reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        Log::warning("file chooser: " + args[0] + " did not start");
        state_ = State::Unavailable;
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    child_ = pid;
    pipe_ = fds[0];
    state_ = State::Waiting;
    Log::info("file chooser: " + args[0]);
    return true;
}

FileChooser::State FileChooser::poll() {
    if (state_ != State::Waiting) return state_;
    if (portal_) {
        switch (portal_->poll()) {
            case PortalFileChooser::State::Waiting: return state_;
            case PortalFileChooser::State::Chosen:
                path_ = portal_->path();
                state_ = State::Chosen;
                break;
            case PortalFileChooser::State::Unavailable:
                // No portal could show the dialog: a program of the desktop's may.
                portal_.reset();
                // Sets state_ itself, to Waiting with a child running or to Unavailable.
                startProgram();
                return state_;
            default: state_ = State::Cancelled; break;
        }
        portal_.reset();
        return state_;
    }
    char buf[4096];
    while (pipe_ >= 0) {
        const ssize_t n = ::read(pipe_, buf, sizeof buf);
        // Text past the limit is still read but dropped, so the child never blocks on a full pipe.
        if (n > 0) {
            // A path is short; a program that writes without end is not a chooser.
            if (out_.size() < 64 * 1024) out_.append(buf, static_cast<size_t>(n));
            continue;
        }
        // End of output is not the end of the program; waitpid() below decides that.
        if (n == 0) closePipe();
        else if (errno != EINTR) break; // EAGAIN: nothing more this frame
    }
    int status = 0;
    // Returns 0 while the child runs, which leaves the state at Waiting.
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == child_) {
        child_ = -1;
        finish(status);
    } else if (done < 0 && errno != EINTR) {
        // The exit status cannot be had, for instance because the child was already reaped, so -1
        // is passed and finish() reports Unavailable.
        child_ = -1;
        finish(-1);
    }
    return state_;
}

void FileChooser::finish(int status) {
    // What is left in the pipe once the program has ended.
    char buf[4096];
    ssize_t n;
    while (pipe_ >= 0 && (n = ::read(pipe_, buf, sizeof buf)) > 0)
        if (out_.size() < 64 * 1024) out_.append(buf, static_cast<size_t>(n));
    closePipe();
    // A program killed by a signal has no exit code and counts as -1.
    const int code = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The path is the first line: "/a/b.png" followed by a newline gives "/a/b.png". Without a
    // newline the whole text is taken.
    std::string line = out_.substr(0, out_.find('\n'));
    if (code == 0 && !line.empty()) {
        path_ = std::move(line);
        state_ = State::Chosen;
    } else if (code == 0 || code == 1) {
        state_ = State::Cancelled; // both programs end with 1 on cancel
    } else {
        Log::warning("file chooser ended with " + std::to_string(code));
        state_ = State::Unavailable;
    }
}

// Does nothing when no dialog is up, so an earlier Chosen state and its path survive.
void FileChooser::cancel() {
    if (portal_) {
        portal_->cancel();
        portal_.reset();
        if (state_ == State::Waiting) state_ = State::Cancelled;
    }
    if (child_ > 0) {
        ::kill(child_, SIGKILL); // a dialog holds nothing to save
        int status = 0;
        // Reaps the killed child so that it does not remain as a zombie.
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        state_ = State::Cancelled;
    }
    closePipe();
}

void FileChooser::closePipe() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
}

#endif

} // namespace engine
