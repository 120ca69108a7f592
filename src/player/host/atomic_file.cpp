#include "player/host/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "player/host/removed_on_signal.h"

namespace player::host {

namespace {

std::string Failure(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

std::string Failure(const std::string& path, int error) {
  return Failure(path, std::strerror(error));
}

// The temporary's name: the target's with a dot before and a random ending after, the target's
// cut short where that would not fit in the folder.
std::string TemporaryName(const std::string& path, const std::string& folder, std::string name) {
  const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const std::size_t maxName = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  if (name.size() > maxName) throw OutputError(Failure(path, ENAMETOOLONG));
  const std::string before = ".", after = ".XXXXXX";
  const std::size_t room = maxName - before.size() - after.size();
  if (name.size() > room) name.resize(room);
  return folder + before + name + after;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  // The name given is replaced, never written through: the rename puts the new file where a
  // link was and leaves what it led to as it was. What the name leads to (stat follows a link)
  // decides whether to go on: nothing or a plain file; a folder, a device or a pipe, or a link to
  // one, is refused, as no one means a picture to take its place.
  struct stat existing {};
  const bool replacing = stat(path_.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) throw OutputError(Failure(path_, EISDIR));
  if (replacing && !S_ISREG(existing.st_mode)) {
    throw OutputError(Failure(path_, "not a regular file"));
  }
  const auto slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string pattern = TemporaryName(path_, folder, name);
  {
    // A signal between creating the temporary and registering it would leave it behind.
    EndingSignalsHeld held;
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) throw OutputError(Failure(path_, errno));
    temporary_ = std::move(pattern);
    removal_ = RemoveOnSignal(temporary_.c_str());
  }
  // mkstemp makes the file private; the result keeps the permissions of the file it replaces (or
  // that a link there led to), or gets the usual ones.
  mode_t mode = existing.st_mode & 0777;
  if (!replacing) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) {
    unlink(temporary_.c_str());
    ForgetOnSignal(removal_);
  }
}

int AtomicFile::TakeDescriptor() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void AtomicFile::Commit() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (rename(temporary_.c_str(), path_.c_str()) != 0) throw OutputError(Failure(path_, errno));
  committed_ = true;
  ForgetOnSignal(removal_);
}

}  // namespace player::host
