// The real program, the `carrom` this build made, started from a test: the one way every test
// runs it. The program gets the test's environment with no sound device (SDL_AUDIODRIVER=dummy)
// and, under the leak checker, without the list of suppressions used (which would add lines to
// its standard error at exit). It runs in a process group of its own, so a kill also ends what
// it started (the virtual X server of a window run).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramLaunch {
  std::vector<std::string> args;        // the options, after the program's name
  std::vector<std::string> env;         // extra NAME=value entries
  std::optional<rlim_t> fileSizeLimit;  // a full disk: no file may grow beyond this many bytes
  // With the limit: the signal a write past it raises left as the system sets it (it kills),
  // instead of ignored (the write then fails with EFBIG).
  bool fileSizeSignal = false;
  bool unprivileged = false;  // run as "nobody" when the tests run as root, to meet permissions
  std::string folder;         // the folder it starts in, when not the test's
  // For a RunningProgram: its standard error is kept for waitForError and finish (else it is
  // thrown away with its standard output).
  bool keepErrors = false;
  // In a window under a virtual X server of its own (scripts/with-xvfb); see haveXvfb.
  bool window = false;
  // Standard error goes into `output` with standard output, in the order written (as 2>&1).
  bool errorsInOutput = false;
  // When not empty: once a line of standard error (of `output` with `errorsInOutput`) contains
  // this, the program is killed (SIGKILL) `killAfterMs` later.
  std::string killOnLine;
  int killAfterMs = 0;
  // A run still going after this long is killed and fails the test: the program hung.
  double timeoutSeconds = 300;
};

struct ProgramResult {
  int status = -1;    // the wait status; -1 when the program never started
  int exitCode = -1;  // its exit code, -1 when it did not exit by itself
  int signal = 0;     // the signal that ended it, 0 when none did
  std::string output;  // standard output
  std::string errors;  // standard error (empty with `errorsInOutput`)
  bool sawKillLine = false;  // a line contained `killOnLine`, and the program was killed for it

  bool killedBySigkill() const;
  // The lines of standard error, without their line ends.
  std::vector<std::string> errorLines() const;
};

// Runs the program to its end (or to the kill `launch` asks for) and tells how it ended and what
// it wrote.
ProgramResult runProgram(const ProgramLaunch& launch);

// Whether window runs can be had here: Xvfb is installed (scripts/setup installs it).
bool haveXvfb();

// The program started and left running while the test does something else; what it writes is
// thrown away. Killed (SIGKILL) and waited for when it goes out of scope.
class RunningProgram {
 public:
  explicit RunningProgram(const ProgramLaunch& launch);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The program's process id; -1 when it could not be started.
  pid_t pid() const { return pid_; }
  // Kills it (SIGKILL) now and waits for it; its wait status. Later calls return the same.
  int kill();
  // With `keepErrors`: reads its standard error until a line of it contains `needle`; false when
  // it ended first.
  bool waitForError(const std::string& needle);
  // With `keepErrors`: reads the rest of its standard error and waits for it to end by itself.
  ProgramResult finish();

 private:
  pid_t pid_ = -1;
  bool window_ = false;
  std::optional<int> status_;
  int errorsFd_ = -1;
  std::string errors_;
};

}  // namespace testsupport
