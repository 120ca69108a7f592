#include "player/host/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "player/host/removed_on_signal.h"
#include "temp_folder.h"

namespace {

using player::host::AtomicFile;
using player::host::OutputError;

class AtomicFileTest : public pixel_tests::TempFolderTest {
 protected:
  void WriteThrough(const std::string& path, const std::string& text) {
    before_ = FileCount();
    AtomicFile file(path);
    const int fd = file.TakeDescriptor();
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    EXPECT_EQ(FileCount(), before_) << "a file shows before it is complete";
    file.Commit();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static mode_t Mode(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }
  int before_ = 0;
};

TEST_F(AtomicFileTest, TakesANameAsLongAsTheFolderAllows) {
  for (const std::size_t length : {254, 255}) {
    const std::string name = std::string(length - 4, 'n') + ".gif";
    WriteThrough(File(name), "whole");
    EXPECT_EQ(Read(File(name)), "whole") << length;
  }
  EXPECT_EQ(FileCount(), 2);
  EXPECT_THROW(AtomicFile(File(std::string(256, 'n'))), OutputError);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  for (const mode_t mode : {0600, 0640, 0444}) {
    std::ofstream(File("a.gif")) << "old";
    chmod(File("a.gif").c_str(), mode);
    WriteThrough(File("a.gif"), "new");
    EXPECT_EQ(Read(File("a.gif")), "new");
    EXPECT_EQ(Mode(File("a.gif")), mode) << std::oct << mode;
    std::filesystem::remove(File("a.gif"));
  }
  const mode_t mask = umask(022);
  WriteThrough(File("fresh.gif"), "new");
  umask(mask);
  EXPECT_EQ(Mode(File("fresh.gif")), 0644u);
}

TEST_F(AtomicFileTest, ReplacesALinkAndLeavesWhatItLinkedTo) {
  std::ofstream(File("real.gif")) << "old";
  std::filesystem::create_symlink(File("real.gif"), File("symbolic.gif"));
  std::filesystem::create_hard_link(File("real.gif"), File("hard.gif"));
  WriteThrough(File("symbolic.gif"), "new");
  WriteThrough(File("hard.gif"), "newer");
  EXPECT_FALSE(std::filesystem::is_symlink(File("symbolic.gif")));
  EXPECT_EQ(Read(File("symbolic.gif")), "new");
  EXPECT_EQ(Read(File("hard.gif")), "newer");
  EXPECT_EQ(Read(File("real.gif")), "old");
  EXPECT_EQ(FileCount(), 3);
}

// What the name leads to, made by the test: a pipe and a folder, and links to each.
TEST_F(AtomicFileTest, RefusesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(File("pipe.gif").c_str(), 0600), 0);
  std::filesystem::create_directory(File("folder.gif"));
  std::filesystem::create_symlink(File("pipe.gif"), File("to-pipe.gif"));
  std::filesystem::create_directory_symlink(File("folder.gif"), File("to-folder.gif"));
  const struct {
    const char* name;
    std::string says;
  } cases[] = {
      {"pipe.gif", "not a regular file"},
      {"to-pipe.gif", "not a regular file"},
      {"folder.gif", std::strerror(EISDIR)},
      {"to-folder.gif", std::strerror(EISDIR)},
  };
  for (const auto& [name, says] : cases) {
    try {
      AtomicFile file(File(name));
      ADD_FAILURE() << name << ": accepted";
    } catch (const OutputError& error) {
      EXPECT_EQ(std::string(error.what()), "cannot write " + File(name) + ": " + says);
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(File("pipe.gif")));
  EXPECT_TRUE(std::filesystem::is_symlink(File("to-pipe.gif")));
  EXPECT_EQ(FileCount(), 4);  // and no temporary beside them
}

TEST_F(AtomicFileTest, GoesWhereItsFolderWentAndLeavesNothingWhenNotCommitted) {
  std::filesystem::create_directory(File("d"));
  {
    AtomicFile file(File("d/x.gif"));
    std::filesystem::rename(File("d"), File("d2"));
    const int fd = file.TakeDescriptor();
    ASSERT_EQ(write(fd, "moved", 5), 5);
    close(fd);
    file.Commit();
  }
  EXPECT_EQ(Read(File("d2/x.gif")), "moved");
  { AtomicFile dropped(File("d2/y.gif")); }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(File("d2")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"x.gif"});
}

// A named temporary, as a folder without unnamed files has and as every commit has for a
// moment: each signal that ends the process removes it first, in the folder where it is now,
// and the process still ends by that signal. Two real-time signals from the low end: an arm64
// build runs under qemu-user, which keeps the highest for itself and cannot deliver them.
TEST_F(AtomicFileTest, ASignalThatEndsTheProcessRemovesANamedTemporaryFirst) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                           SIGTERM, SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMIN + 1}) {
    std::filesystem::create_directory(File("d"));
    std::ofstream(File("d/.x.gif.tmp")) << "partial";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      const int folder = open(File("d").c_str(), O_RDONLY | O_DIRECTORY);
      player::host::RemoveOnSignal(folder, ".x.gif.tmp");
      std::filesystem::rename(File("d"), File("d2"));
      kill(getpid(), signal);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << strsignal(signal) << ": status " << status;
    EXPECT_FALSE(std::filesystem::exists(File("d2/.x.gif.tmp"))) << strsignal(signal);
    std::filesystem::remove_all(File("d2"));
  }
}

}  // namespace
