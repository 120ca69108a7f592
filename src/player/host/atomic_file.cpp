#include "player/host/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "player/host/removed_on_signal.h"

namespace player::host {

namespace {

std::string Failure(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

std::string Failure(const std::string& path, int error) {
  return Failure(path, std::strerror(error));
}

// A temporary name: the target's with a dot before and a random ending after, the target's cut
// short where that would not fit in the folder.
std::string TemporaryName(std::string name, std::size_t longest) {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Random where the kernel gives it; else the process and a count, which an existing name
  // only sends on to the next.
  static unsigned count = 0;
  std::uint8_t random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    const std::uint64_t seed = static_cast<std::uint64_t>(getpid()) << 16 ^ ++count;
    for (std::size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<std::uint8_t>(seed >> (8 * i));
    }
  }
  std::string ending = ".";
  for (const std::uint8_t byte : random) ending += Letters[byte % (sizeof Letters - 1)];
  const std::size_t room = longest - 1 - ending.size();
  if (name.size() > room) name.resize(room);
  return "." + name + ending;
}

// Whether an open with O_TMPFILE failed because the folder's filesystem has no unnamed files,
// not because the folder cannot be written.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  const auto slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) throw OutputError(Failure(path_, errno));
  const long longest = fpathconf(folder_, _PC_NAME_MAX);
  const std::size_t maxName = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  if (name_.empty() || name_.size() > maxName) {
    close(folder_);
    throw OutputError(Failure(path_, name_.empty() ? EISDIR : ENAMETOOLONG));
  }
  // The name given is replaced, never written through: putting the file in place puts it where a
  // link was and leaves what it led to as it was. What the name leads to (a link followed)
  // decides whether to go on: nothing or a plain file; a folder, a device or a pipe, or a link to
  // one, is refused, as no one means a picture to take its place.
  struct stat existing {};
  const bool replacing = fstatat(folder_, name_.c_str(), &existing, 0) == 0;
  const char* refusal = nullptr;
  if (replacing && S_ISDIR(existing.st_mode))
    refusal = std::strerror(EISDIR);
  else if (replacing && !S_ISREG(existing.st_mode))
    refusal = "not a regular file";
  if (refusal != nullptr) {
    close(folder_);
    throw OutputError(Failure(path_, refusal));
  }

  fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0 && !NoUnnamedFiles(errno)) {
    const int error = errno;
    close(folder_);
    throw OutputError(Failure(path_, error));
  }
  if (fd_ < 0) {
    try {
      NameTemporary();
    } catch (...) {
      close(folder_);
      throw;
    }
  }
  // The file is private until now; the result keeps the permissions of the file it replaces (or
  // that a link there led to), or gets the usual ones.
  mode_t mode = existing.st_mode & 0777;
  if (!replacing) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd_, mode);
}

void AtomicFile::NameTemporary() {
  const long longest = fpathconf(folder_, _PC_NAME_MAX);
  const std::size_t maxName = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(name_, maxName);
    // A signal between naming the file and registering the name would leave it behind.
    EndingSignalsHeld held;
    int made;
    if (fd_ < 0) {
      fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      made = fd_ >= 0 ? 0 : -1;
    } else {
      made = linkat(AT_FDCWD, proc.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
      // Without /proc, the descriptor itself (which takes a privilege).
      if (made != 0 && errno == ENOENT)
        made = linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH);
    }
    if (made != 0 && errno == EEXIST) continue;
    if (made != 0) throw OutputError(Failure(path_, errno));
    temporary_ = std::move(name);
    removal_ = RemoveOnSignal(folder_, temporary_.c_str());
    return;
  }
  throw OutputError(Failure(path_, EEXIST));
}

void AtomicFile::Unname() {
  if (temporary_.empty()) return;
  unlinkat(folder_, temporary_.c_str(), 0);
  ForgetOnSignal(removal_);
  removal_ = -1;
  temporary_.clear();
}

AtomicFile::~AtomicFile() {
  Unname();
  if (fd_ >= 0) close(fd_);
  close(folder_);
}

int AtomicFile::TakeDescriptor() {
  return fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

void AtomicFile::Commit() {
  // An unnamed file is named beside the target first: a link cannot replace what is there, a
  // rename can.
  if (temporary_.empty()) NameTemporary();
  if (renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    const int error = errno;
    Unname();
    throw OutputError(Failure(path_, error));
  }
  ForgetOnSignal(removal_);
  removal_ = -1;
  temporary_.clear();
  close(fd_);
  fd_ = -1;
}

}  // namespace player::host
