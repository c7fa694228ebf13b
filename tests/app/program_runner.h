#pragma once
// Runs the built police-game program in a child process, as a player would from a shell, with
// stdout and stderr caught in files.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content_files.h"

namespace police::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Removes a test's folder, giving back the write permission a test took from it or its folders.
inline void RemoveTestTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& entry : fs::recursive_directory_iterator(root, ec))
    if (entry.is_directory(ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Nobody's ids, for runs as a user who is not root.
struct Credentials {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

// Exit status of a child that could not start the program.
inline constexpr int kCouldNotStart = 126;

class ProgramRunner {
 public:
  explicit ProgramRunner(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Starts the program with its output going to files of its own, or its stdout to `stdoutFd`.
  pid_t Start(const std::vector<std::string>& args, const Credentials* as = nullptr,
              int stdoutFd = -1) {
    const int n = ++started_;
    std::filesystem::create_directories(folder_);
    const int outFd = stdoutFd >= 0
                          ? ::dup(stdoutFd)
                          : ::open(OutPath(n, "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errFd = ::open(OutPath(n, "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::string program = as != nullptr ? StagedProgram() : std::string(POLICE_GAME_PROGRAM);
    std::vector<std::string> copy = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
        _exit(kCouldNotStart);
      if (as != nullptr &&
          (::setgroups(0, nullptr) != 0 || ::setgid(as->gid) != 0 || ::setuid(as->uid) != 0))
        _exit(kCouldNotStart);
      ::execv(program.c_str(), argv.data());
      _exit(kCouldNotStart);
    }
    ::close(outFd);
    ::close(errFd);
    outputs_[pid] = n;
    return pid;
  }

  ProgramRun Wait(pid_t pid) {
    ProgramRun run;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(OutPath(outputs_[pid], "out"));
    run.err = ReadFile(OutPath(outputs_[pid], "err"));
    return run;
  }

  ProgramRun Run(const std::vector<std::string>& args, const Credentials* as = nullptr) {
    return Wait(Start(args, as));
  }

 private:
  // A copy of the program and the content it reads, in a folder of the runner's that any user
  // can enter and read: the build tree may lie where only its owner can (a home folder of mode
  // 700), and another user must run the same program with the same content.
  std::string StagedProgram() {
    namespace fs = std::filesystem;
    const fs::path staged = folder_ / "program";
    const fs::path program = staged / "bin" / "police-game";
    if (fs::exists(program)) return program.string();
    const fs::path content = staged / "share" / "police-game";
    fs::create_directories(staged / "bin");
    fs::create_directories(content);
    fs::copy_file(POLICE_GAME_PROGRAM, program);
    const std::string source = ContentDirectory();
    if (!source.empty()) fs::copy(source, content, fs::copy_options::recursive);
    const fs::perms search = fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The runner's own folders inside the temporary directory, so the copy can be reached.
    const fs::path temp = fs::temp_directory_path();
    for (fs::path p = folder_; p.has_relative_path() && p != temp && p.parent_path() != p;
         p = p.parent_path())
      if (p.string().starts_with(temp.string() + "/"))
        fs::permissions(p, search, fs::perm_options::add);
    fs::permissions(staged, read | search, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(staged))
      fs::permissions(entry.path(), entry.is_directory() ? read | search : read,
                      fs::perm_options::add);
    fs::permissions(program, search, fs::perm_options::add);
    return program.string();
  }

  std::string OutPath(int n, const char* stream) const {
    return (folder_ / (std::to_string(n) + "." + stream)).string();
  }

  std::filesystem::path folder_;
  int started_ = 0;
  std::map<pid_t, int> outputs_;
};

// A pipe filled to the brim: a program given it as stdout stops at its first line, holding
// whatever it holds then, until the test drains the pipe.
class FullPipe {
 public:
  FullPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    ::fcntl(write_, F_SETFL, O_NONBLOCK);
    const std::string block(4096, '.');
    for (ssize_t n; (n = ::write(write_, block.data(), block.size())) > 0;) filled_ += n;
    ::fcntl(write_, F_SETFL, 0);  // the program's writes must wait, not fail
  }
  ~FullPipe() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  int WriteEnd() const { return write_; }
  // Reads until every writer has closed the pipe; what was written after the filling.
  std::string Drain() {
    ::close(write_);
    write_ = -1;
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(read_, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    return all.size() > filled_ ? all.substr(filled_) : std::string();
  }

 private:
  int read_ = -1;
  int write_ = -1;
  std::size_t filled_ = 0;
};

}  // namespace police::testing
