// The capture as the command line gives it: `dosintro --capture ...`, run as a process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "font_fixtures.h"
#include "missing_part.h"
#include "player/capture/capture.h"
#include "player/pixels/psf_file.h"
#include "png_reader.h"
#include "temp_folder.h"

namespace {

using pixel_tests::ReadPng;

struct Ran {
  int status = -1;
  std::string errors;
};

class CaptureCommand : public pixel_tests::TempFolderTest {
 protected:
  Ran Run(const std::string& arguments, const std::string& program = INTRO_BINARY) {
    const std::string errors = File("stderr.txt");
    // A capture that hangs fails the test rather than holding up the suite.
    const std::string command = "timeout 60 " + test_support::BuiltProgramShellCommand(program) +
                                " " + arguments + " </dev/null >/dev/null 2>" + errors;
    const int raw = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    ran.errors.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errors);
    return ran;
  }
};

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST_F(CaptureCommand, WritesThePngOfTheClosingMessageAfterTheRun) {
  const Ran ran = Run("--capture " + File("end.png") + " --esc-after 1 --at 60");
  ASSERT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(FileCount(), 1);
  int width = 0, height = 0;
  const auto pixels = ReadPng(File("end.png"), width, height);
  ASSERT_EQ(width, 720);
  ASSERT_EQ(height, 400);
  // Row 3 holds "beyond cool - kwy'95" in text colour 1 at rest; row 5 is blank.
  auto blueDots = [&](int row) {
    int count = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
      for (int x = 0; x < 720; ++x) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 720 + x) * 3];
        if (p[0] == 20 && p[1] == 20 && p[2] == 162) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(blueDots(3), 100);
  EXPECT_EQ(blueDots(5), 0);
}

TEST_F(CaptureCommand, ShowsTheGlowAtTheMomentAsked) {
  ASSERT_EQ(Run("--capture " + File("glow.png") + " --at 1.0").status, 0);
  ASSERT_EQ(Run("--capture " + File("end.png")).status, 0);
  int width = 0, height = 0;
  const auto glow = ReadPng(File("glow.png"), width, height);
  const auto end = ReadPng(File("end.png"), width, height);
  ASSERT_FALSE(glow.empty());
  EXPECT_NE(glow, end);
}

// Starts a capture that presses ESC at `escAfter` (an emulated hour: it runs until stopped);
// `fileSizeLimit` bytes, when not 0, is the most it may write.
pid_t StartLongCapture(const std::string& path, rlim_t fileSizeLimit,
                       const std::string& escAfter = "3600") {
  const pid_t child = fork();
  if (child != 0) return child;
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (fileSizeLimit != 0) {
    const rlimit size{fileSizeLimit, fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &size);
  }
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::vector<std::string> command = test_support::BuiltProgramCommand(INTRO_BINARY);
  command.insert(command.end(), {"--capture", path, "--esc-after", escAfter});
  test_support::Exec(command);
  _exit(127);
}

// Waits until `child` holds a file in `folder` open with frames in it: the capture's, named or
// not (an unnamed one shows as "FOLDER/#INODE (deleted)").
bool WaitUntilWriting(pid_t child, const std::filesystem::path& folder) {
  const std::string fds = "/proc/" + std::to_string(child) + "/fd";
  const std::string inFolder = std::filesystem::canonical(folder).string() + "/";
  for (int wait = 0; wait < 1000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      const auto target = std::filesystem::read_symlink(fd.path(), error);
      struct stat file {};
      if (!error && target.string().starts_with(inFolder) && stat(fd.path().c_str(), &file) == 0 &&
          S_ISREG(file.st_mode) && file.st_size > 100000)
        return true;
    }
  }
  return false;
}

// Whether `folder`'s filesystem makes unnamed files, which not even SIGKILL leaves behind.
bool TakesUnnamedFiles(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST_F(CaptureCommand, LeavesNoTemporaryFileWhenASignalEndsIt) {
  struct Case {
    int signal;
    rlim_t fileSizeLimit;  // SIGXFSZ comes of itself once the file reaches the limit
  };
  std::vector<Case> cases = {{SIGTERM, 0}, {SIGINT, 0},  {SIGHUP, 0},  {SIGQUIT, 0},
                             {SIGUSR1, 0}, {SIGPIPE, 0}, {SIGALRM, 0}, {SIGXFSZ, 300000}};
  if (TakesUnnamedFiles(folder_)) cases.push_back({SIGKILL, 0});
  for (const Case& test : cases) {
    std::ofstream(File("run.gif")) << "the capture before";
    const pid_t child = StartLongCapture(File("run.gif"), test.fileSizeLimit);
    ASSERT_GT(child, 0);
    if (test.fileSizeLimit == 0) {
      EXPECT_TRUE(WaitUntilWriting(child, folder_)) << "the capture wrote nothing";
      kill(child, test.signal);
    }
    const auto ended = test_support::WaitWithin(child, std::chrono::seconds(30));
    ASSERT_TRUE(ended) << strsignal(test.signal) << ": the capture did not end within 30 s";
    const int status = *ended;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == test.signal)
        << strsignal(test.signal) << ": status " << status;
    EXPECT_EQ(FileCount(), 1) << strsignal(test.signal);
    std::ifstream in(File("run.gif"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the capture before");
  }
}

// Its folder renamed during the run, a capture finishes where the folder is now, with nothing
// beside it.
TEST_F(CaptureCommand, FollowsItsFolderWhenTheFolderIsRenamed) {
  std::filesystem::create_directory(File("d"));
  const pid_t child = StartLongCapture(File("d/x.gif"), 0, "60");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(WaitUntilWriting(child, File("d"))) << "the capture wrote nothing";
  std::filesystem::rename(File("d"), File("d2"));
  const auto ended = test_support::WaitWithin(child, std::chrono::seconds(60));
  ASSERT_TRUE(ended) << "the capture did not end within 60 s";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "status " << *ended;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(File("d2")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"x.gif"});
  EXPECT_EQ(FileCount(), 1);
}

// Each refusal is one line on standard error and a status, and leaves no file behind.
TEST_F(CaptureCommand, RefusesWhatItCannotDoWithOneLineAndNoFile) {
  std::ofstream(File("broken.psf")) << "\x36\x04\x00\x10 too short";
  ASSERT_TRUE(pixel_tests::WriteGzip(File("narrow.psf.gz"),
                                     pixel_tests::MakePsf2(6, 16, 256, pixel_tests::NumberedRow)));
  std::filesystem::create_directory(File("folder.png"));
  ASSERT_EQ(mkfifo(File("pipe.psf").c_str(), 0600), 0);  // would wait for a writer for ever
  const struct {
    std::string arguments;
    int status;
    std::string mentions;  // in the line
  } cases[] = {
      {"--capture " + File("missing-folder/run.gif"), 1, "cannot write"},
      {"--capture " + File("missing-folder/shot.png"), 1, "cannot write"},
      {"--capture " + File("folder.png"), 1, File("folder.png")},
      {"--capture " + File("out.gif") + " --font " + File("missing.psf.gz"), 1,
       File("missing.psf.gz")},
      {"--capture " + File("out.gif") + " --font " + File("broken.psf"), 1, File("broken.psf")},
      {"--capture " + File("out.png") + " --font " + File("narrow.psf.gz"), 1,
       File("narrow.psf.gz")},
      {"--capture " + File("run.gif") + " --at 2", 2, "--at"},
  };
  const int files = FileCount();
  for (const auto& c : cases) {
    const Ran ran = Run(c.arguments);
    EXPECT_EQ(ran.status, c.status) << c.arguments;
    EXPECT_TRUE(OneLine(ran.errors)) << c.arguments << ": " << ran.errors;
    EXPECT_NE(ran.errors.find(c.mentions), std::string::npos) << c.arguments << ": " << ran.errors;
    EXPECT_EQ(FileCount(), files) << c.arguments;
  }
}

TEST_F(CaptureCommand, TakesAnotherFontWhenAsked) {
  ASSERT_TRUE(pixel_tests::WriteGzip(File("mine.psf.gz"),
                                     pixel_tests::MakePsf1(16, pixel_tests::NumberedRow)));
  ASSERT_EQ(Run("--capture " + File("mine.png") + " --font " + File("mine.psf.gz")).status, 0);
  if (!std::filesystem::exists(player::pixels::DefaultFontPath))
    INTRO_MISSING_PART() << "no system font";
  ASSERT_EQ(Run("--capture " + File("system.png")).status, 0);
  int width = 0, height = 0;
  EXPECT_NE(ReadPng(File("mine.png"), width, height), ReadPng(File("system.png"), width, height));
}

// The player built with an emulated PC that fails in the glow (tests/player/faulty_pc).
TEST_F(CaptureCommand, AFailureOfTheEmulatedPcIsOneLineStatusSeventyAndNoFile) {
  for (const char* name : {"run.gif", "shot.png"}) {
    SCOPED_TRACE(name);
    const Ran ran = Run("--capture " + File(name), INTRO_WITH_FAULTY_PC);
    EXPECT_EQ(ran.status, 70);
    EXPECT_EQ(ran.errors, "dosintro: internal failure: the emulated PC's pause 30 failed\n");
    EXPECT_EQ(FileCount(), 0) << "neither the file nor its temporary is left";
  }
}

}  // namespace
