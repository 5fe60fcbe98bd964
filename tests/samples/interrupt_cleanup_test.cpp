// An interrupted command-line tool: what it registered goes, and its exit status says why.
#include "samples/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "samples/safe_file.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::NamesIn;
using testing::TempFolder;
using testing::WriteAll;

// In a child process: a write under way to folder/out.wav and a run folder folder/run with a
// file in it; tells the parent through `ready` and sleeps for `sleepMs` before finishing both.
[[noreturn]] void RunChild(const std::string& folder, int signal, bool ignoredAtStart, int ready,
                           long sleepMs) {
  if (ignoredAtStart)
    ::signal(signal, SIG_IGN);
  RemoveLeftoversOnInterrupt();
  SafeFileWriter writer(folder + "/out.wav");
  writer.Write("RIFF and a first part", 21);
  RemoveOnInterrupt runFolder;
  const std::string run = folder + "/run";
  runFolder.Create(run, RemoveOnInterrupt::Kind::Folder,
                   [&run] { return ::mkdir(run.c_str(), 0700) == 0; });
  WriteAll(run + "/Plimtone.wav", "scratch");
  (void)!::write(ready, "r", 1);
  const timespec pause{sleepMs / 1000, (sleepMs % 1000) * 1000000};
  ::nanosleep(&pause, nullptr);
  writer.Commit();
  std::filesystem::remove_all(run);
  runFolder.Release();
  ::_exit(0);
}

TEST(InterruptCleanup, ASignalRemovesWhatIsRegisteredAndEndsWith128PlusIt) {
  struct Case {
    int signal;
    bool ignoredAtStart;  // as under nohup
    int exitStatus;
    std::set<std::string> left;
  };
  const Case cases[] = {
      {SIGINT, false, 130, {}},
      {SIGTERM, false, 143, {}},
      {SIGHUP, false, 129, {}},
      {SIGHUP, true, 0, {"out.wav"}},  // the run goes on and finishes
  };
  for (const Case& c : cases) {
    TempFolder folder;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ends[0]);
      RunChild(folder.path().string(), c.signal, c.ignoredAtStart, ends[1],
               c.ignoredAtStart ? 300 : 10000);
    }
    ::close(ends[1]);
    char byte = 0;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    ::close(ends[0]);
    ASSERT_EQ(::kill(child, c.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << c.signal << " ended the child untidily";
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << "signal " << c.signal;
    EXPECT_EQ(NamesIn(folder.path().string()), c.left) << "signal " << c.signal;
  }
}

}  // namespace
}  // namespace plim
