// Saving a file through a temporary file renamed over the target when complete.
#include "atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace kv {
namespace {

std::string reason(int err) { return err ? std::strerror(err) : "unknown reason"; }

// The file the bytes are meant for: a symbolic link is followed to the file it names, so that the
// link stays and the file behind it gets the new content (as an ordinary write would). A link
// whose target does not exist is replaced itself rather than followed to create a file elsewhere.
std::filesystem::path finalTarget(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path resolved = fs::canonical(path, ec);
  return ec ? path : resolved;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void saveFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const std::string shown = path.string();
  if (path.filename().empty()) throw SaveError(shown + ": not a file name");
  const fs::path target = finalTarget(path);
  const fs::path dir = target.parent_path();

  // The old file's permission bits go to the new one. Until they are set the temporary file is
  // readable by its owner only, so a private file is never exposed while it is written; a new
  // file gets what the process's file-creation mask allows, as any newly created file does.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t createMode = replacing ? S_IRUSR | S_IWUSR : 0666;
  // A rename needs only the folder's rights; the file's own write protection is honoured here as
  // an ordinary write would honour it.
  if (replacing && ::access(target.c_str(), W_OK) != 0)
    throw SaveError(shown + ": cannot save: " + reason(errno));

  // The temporary name keeps the start of the target's name (so that a stray one is recognisable)
  // but stays well inside the 255-byte limit of a name whatever the target's length.
  const std::string stem = target.filename().string().substr(0, 200);
  std::random_device seed;
  std::mt19937_64 random(seed());
  fs::path temp;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir / ("." + stem + ".tmp" + std::to_string(random() % 1000000000u));
    // O_EXCL: fail if the name exists, never write through a link planted under that name.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    err = fd < 0 ? errno : 0;
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0) throw SaveError(shown + ": cannot create a temporary file: " + reason(err));

  // The bytes reach the disk before the rename, so that after a crash the name holds either the
  // old content or the complete new one, never a file whose blocks were not yet written.
  bool good = writeAll(fd, bytes, err);
  if (good && replacing) (void)::fchmod(fd, old.st_mode & 07777);  // best effort; the content is complete either way
  if (good && ::fsync(fd) != 0) {
    good = false;
    err = errno;
  }
  if (::close(fd) != 0 && good) {
    good = false;
    err = errno;
  }

  if (good) {
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (!ec) {
      // The rename itself is made durable by syncing the folder; a failure here loses nothing.
      const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
      }
      return;
    }
    err = ec.value();
  }
  ::unlink(temp.c_str());
  throw SaveError(shown + ": cannot save: " + reason(err));
}

void saveFileAtomically(const std::filesystem::path& path, std::string_view text) {
  saveFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace kv
