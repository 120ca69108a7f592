// A folder of the fuzz target's own for the files it writes and reads back, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_check.h"

namespace fuzz {

inline const std::string& TemporaryFolder() {
  static const std::string folder = [] {
    std::string made = (std::filesystem::temp_directory_path() / "intro_fuzz.XXXXXX").string();
    Check(mkdtemp(made.data()) != nullptr, "cannot make a temporary folder");
    return made;
  }();
  // Registered once the folder's name is complete, so that it runs before the name is destroyed.
  [[maybe_unused]] static const int removed =
      std::atexit([] { std::filesystem::remove_all(folder); });
  return folder;
}

}  // namespace fuzz
