#include "player/pixels/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace player::pixels {

namespace {

std::string Failure(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  struct stat existing {};
  if (stat(path_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    throw OutputError(Failure(path_, EISDIR));
  }
  const auto slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temporary_ = folder + "." + name + ".XXXXXX";
  std::vector<char> pattern(temporary_.begin(), temporary_.end());
  pattern.push_back('\0');
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) throw OutputError(Failure(path_, errno));
  temporary_ = pattern.data();
  // mkstemp makes the file private; the result should get the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temporary_.c_str());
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
}

}  // namespace player::pixels
