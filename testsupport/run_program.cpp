// Runs a program as a child with an argument list, never through a shell, and captures its output.
#include "kvtest/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

// Starts a child with posix_spawn, waits for it and returns how it ended with what it wrote. The
// three standard streams are temporary files: input is written and rewound before the start,
// output and error output are read after the wait. Because they are files and not pipes, the child
// can write more than a pipe holds without blocking while the parent waits. A start that fails
// comes back as status 127 with a reason, while a failure to make or fill a stream file throws.
extern char** environ;

namespace kvtest {
namespace fs = std::filesystem;

namespace {

// An unnamed file for a child's stream: nothing is left behind and no other run can open it.
class AnonymousFile {
 public:
  AnonymousFile() {
    const std::string dir = fs::temp_directory_path().string();
    // O_CLOEXEC keeps this descriptor out of the child; the copies that dup2 makes on 0, 1 and 2
    // lack the flag and stay open there.
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {  // a file system without O_TMPFILE: a named file, unlinked at once
      std::string pattern = dir + "/kvtest-stream-XXXXXX";
      fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (fd_ >= 0) ::unlink(pattern.c_str());
    }
    if (fd_ < 0)
      throw std::runtime_error(std::string("cannot create a temporary file: ") +
                               std::strerror(errno));
  }
  ~AnonymousFile() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  int fd() const { return fd_; }

  // One write may take only part of the bytes, so the loop drops what was taken and goes on. The
  // final rewind matters because the child's descriptor shares this file offset: without it the
  // child would start at the end and read nothing.
  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        throw std::runtime_error(std::string("cannot write a temporary file: ") +
                                 std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  std::string readAll() const {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
      // Reading by position ignores the shared offset, which the child's own writes have moved to
      // the end.
      const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
    return text;
  }

 private:
  int fd_ = -1;
};

}  // namespace

RunResult run(const std::vector<std::string>& argv, const fs::path& dir, std::string_view input) {
  RunResult result;
  if (argv.empty() || argv[0].empty()) {
    result.status = 127;
    result.error = "no program to run";
    return result;
  }
  AnonymousFile in, out, err;
  in.write(input);
  std::vector<char*> words;
  for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  // posix_spawn finds the end of the argument list by this null pointer.
  words.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
  // The child changes folder before the program is loaded, so a relative program name is resolved
  // against dir, not the caller's folder.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.status = 127;
    // posix_spawn returns the error number itself, so the text comes from rc and not from errno.
    result.error = "cannot start " + argv[0] + " in " + dir.string() + ": " + std::strerror(rc);
    return result;
  }
  int raw = 0;
  // A signal handled in the parent can interrupt the wait, which is then simply repeated.
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    result.signal = WTERMSIG(raw);
  }
  result.output = out.readAll();
  result.error = err.readAll();
  return result;
}

RunResult runProgram(const fs::path& program, const fs::path& dir) {
  RunResult result = run({program.string()}, dir);
  // The error text is repeated on the test's own error stream, which also shows why a program
  // could not start; the caller still gets it in the result.
  if (!result.error.empty())
    std::cerr << program.filename().string() << ": " << result.error << std::flush;
  return result;
}

fs::path findOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty entry, as in "/a::/b", traditionally means the current folder; it is passed over
    // here.
    if (!folder.empty()) {
      const fs::path candidate = fs::path(folder) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace kvtest
