#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the child needs, made before the fork: a child of a process that may have threads
// must not allocate between fork and exec.
struct Command {
  std::vector<std::string> argvText;
  std::vector<std::string> envText;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// `entries` with NAME=value put in: replacing an entry of that name, else added.
void putEntry(std::vector<std::string>& entries, const std::string& entry) {
  const size_t eq = entry.find('=');
  const std::string name = entry.substr(0, eq == std::string::npos ? entry.size() : eq + 1);
  for (std::string& e : entries) {
    if (e.compare(0, name.size(), name) == 0) {
      e = entry;
      return;
    }
  }
  entries.push_back(entry);
}

Command commandFor(const ProgramLaunch& launch) {
  Command c;
  if (launch.window) c.argvText.emplace_back(CARROM_WITH_XVFB);
  c.argvText.emplace_back(CARROM_BINARY);
  c.argvText.insert(c.argvText.end(), launch.args.begin(), launch.args.end());
  for (char** e = environ; *e; ++e) c.envText.emplace_back(*e);
  for (const std::string& e : launch.env) putEntry(c.envText, e);
  putEntry(c.envText, "SDL_AUDIODRIVER=dummy");
  const char* lsan = std::getenv("LSAN_OPTIONS");
  putEntry(c.envText, "LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + ":print_suppressions=0");
  for (std::string& a : c.argvText) c.argv.push_back(a.data());
  c.argv.push_back(nullptr);
  for (std::string& e : c.envText) c.envp.push_back(e.data());
  c.envp.push_back(nullptr);
  return c;
}

// Starts the command with its standard output and error on the descriptors given (closing the
// `closeInChild` ones in the child). Returns the child's id, -1 when fork failed.
pid_t start(const ProgramLaunch& launch, Command& command, int outFd, int errFd, std::vector<int> closeInChild) {
  const pid_t child = fork();
  if (child != 0) return child;
  // A window run's virtual X server is the program's wrapper's child: one group ends them all.
  if (launch.window) setpgid(0, 0);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  for (int fd : closeInChild) close(fd);
  if (launch.fileSizeLimit) {
    // A write past the limit fails (EFBIG) instead of raising the signal that would kill it.
    if (!launch.fileSizeSignal) signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = *launch.fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The user "nobody": root passes every permission, a player does not.
  constexpr uid_t kNobody = 65534;
  if (launch.unprivileged && getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
  if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(125);
  execve(command.argv[0], command.argv.data(), command.envp.data());
  _exit(127);
}

void killRun(pid_t child, bool window) { ::kill(window ? -child : child, SIGKILL); }

// Appends what `fd` has to `into`; false at its end (or on an error).
bool drain(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

bool ProgramResult::killedBySigkill() const { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

std::vector<std::string> ProgramResult::errorLines() const {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = errors.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(errors.substr(from, end - from));
  if (from < errors.size()) lines.push_back(errors.substr(from));
  return lines;
}

ProgramResult runProgram(const ProgramLaunch& launch) {
  ProgramResult result;
  Command command = commandFor(launch);
  int out[2], err[2] = {-1, -1};
  if (pipe(out) != 0 || (!launch.errorsInOutput && pipe(err) != 0)) {
    ADD_FAILURE() << "no pipes for the program's output: " << std::strerror(errno);
    return result;
  }
  const int errWrite = launch.errorsInOutput ? out[1] : err[1];
  std::vector<int> readEnds{out[0]};
  if (!launch.errorsInOutput) readEnds.push_back(err[0]);
  const pid_t child = start(launch, command, out[1], errWrite, readEnds);
  close(out[1]);
  if (!launch.errorsInOutput) close(err[1]);
  if (child == -1) {
    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
    for (int fd : readEnds) close(fd);
    return result;
  }

  const auto deadline = Clock::now() + std::chrono::duration<double>(launch.timeoutSeconds);
  bool killed = false;
  bool timedOut = false;
  size_t scanned = 0;  // how much of standard error has been looked through for the kill line
  std::vector<pollfd> open;
  for (int fd : readEnds) open.push_back({fd, POLLIN, 0});
  while (!open.empty()) {
    if (!timedOut && Clock::now() >= deadline) {
      timedOut = true;
      killRun(child, launch.window);
      ADD_FAILURE() << "the program ran longer than " << launch.timeoutSeconds << " s and was killed";
    }
    if (poll(open.data(), open.size(), 100) <= 0) {
      // Once it is killed, a descriptor something else still holds open is given up on.
      if (timedOut && Clock::now() >= deadline + std::chrono::seconds(5)) break;
      continue;
    }
    for (size_t i = open.size(); i-- > 0;) {
      if (open[i].revents == 0) continue;
      const bool isErrors = !launch.errorsInOutput && open[i].fd == err[0];
      if (!drain(open[i].fd, isErrors ? result.errors : result.output)) {
        close(open[i].fd);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (killed || launch.killOnLine.empty()) continue;
    // Only whole lines are looked through.
    const std::string_view watched = launch.errorsInOutput ? result.output : result.errors;
    for (size_t end; (end = watched.find('\n', scanned)) != std::string_view::npos; scanned = end + 1) {
      if (watched.substr(scanned, end - scanned).find(launch.killOnLine) == std::string_view::npos) continue;
      result.sawKillLine = true;
      if (launch.killAfterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(launch.killAfterMs));
      killRun(child, launch.window);
      killed = true;
      break;
    }
  }
  for (const pollfd& p : open) close(p.fd);
  waitpid(child, &result.status, 0);
  result.exitCode = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
  result.signal = WIFSIGNALED(result.status) ? WTERMSIG(result.status) : 0;
  return result;
}

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

RunningProgram::RunningProgram(const ProgramLaunch& launch) {
  Command command = commandFor(launch);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null == -1) {
    ADD_FAILURE() << "cannot open /dev/null: " << std::strerror(errno);
    return;
  }
  int errors[2] = {-1, -1};
  if (launch.keepErrors && pipe(errors) != 0) {
    ADD_FAILURE() << "no pipe for the program's errors: " << std::strerror(errno);
    close(null);
    return;
  }
  if (launch.keepErrors) {
    pid_ = start(launch, command, null, errors[1], {errors[0]});
    close(errors[1]);
    errorsFd_ = errors[0];
  } else {
    pid_ = start(launch, command, null, null, {});
  }
  close(null);
  window_ = launch.window;
  if (pid_ == -1) ADD_FAILURE() << "fork failed: " << std::strerror(errno);
}

RunningProgram::~RunningProgram() {
  kill();
  if (errorsFd_ >= 0) close(errorsFd_);
}

bool RunningProgram::waitForError(const std::string& needle) {
  if (errorsFd_ < 0) return false;
  while (errors_.find(needle) == std::string::npos) {
    if (!drain(errorsFd_, errors_)) return false;
  }
  return true;
}

ProgramResult RunningProgram::finish() {
  ProgramResult result;
  if (errorsFd_ >= 0) {
    while (drain(errorsFd_, errors_)) {
    }
  }
  if (!status_ && pid_ != -1) {
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
  result.status = status_.value_or(-1);
  result.exitCode = status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  result.signal = status_ && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0;
  result.errors = errors_;
  return result;
}

int RunningProgram::kill() {
  if (pid_ == -1) return -1;
  if (!status_) {
    killRun(pid_, window_);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
  return *status_;
}

}  // namespace testsupport
