// An output file that appears whole or not at all. Where the folder's filesystem has unnamed files
// (O_TMPFILE) it is written with no name and linked into place once complete, so that not even
// SIGKILL leaves anything; elsewhere it is written under a temporary name beside the target, which
// a signal that ends the process removes first. The folder is held open from the start: renamed
// during the run, the file goes where the folder went.
#pragma once

#include <stdexcept>
#include <string>

namespace player::host {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AtomicFile {
 public:
  // Creates the file to write; throws OutputError naming `path` when its folder is not writable
  // or what is there is not a regular file.
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // A descriptor of the file for its writer, who closes it. The file keeps one of its own until
  // Commit, which needs it.
  int TakeDescriptor();
  const std::string& path() const { return path_; }

  // Puts the finished file in place of the target; throws OutputError when that fails.
  void Commit();

 private:
  // Gives the file a temporary name beside the target, registered for removal on a signal.
  void NameTemporary();
  void Unname();

  std::string path_;
  std::string name_;       // the target's name in its folder
  std::string temporary_;  // the file's name in the folder while it has one, else ""
  int folder_ = -1;
  int fd_ = -1;
  int removal_ = -1;
};

}  // namespace player::host
