// An output file that appears whole or not at all: written under a temporary name in the same
// folder, renamed over the real name only once it is complete. A signal that ends the process
// removes the temporary first.
#pragma once

#include <stdexcept>
#include <string>

namespace player::host {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AtomicFile {
 public:
  // Creates the temporary file; throws OutputError naming `path` when its folder is not writable
  // or what is there is not a regular file.
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The open descriptor, handed over: whoever takes it closes it.
  int TakeDescriptor();
  const std::string& path() const { return path_; }

  // Renames the finished file into place; throws OutputError when that fails.
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  int removal_ = -1;
  bool committed_ = false;
};

}  // namespace player::host
