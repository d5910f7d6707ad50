// Preloaded into the program by the start-up order test (LD_PRELOAD): notes every thread the
// program starts before SDL's video start (where SDL, among other things, may fork for D-Bus),
// and how many threads are alive as that start begins. It changes nothing the program does.
// The notes go, one a line, to the file named by $CARROM_START_ORDER_LOG:
//   "thread started before the video"   for each such thread
//   "video start with N threads"        at each start of SDL's video
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kVideo = 0x00000020u;  // SDL_INIT_VIDEO
std::atomic<bool> gVideoStarted{false};

void note(const char* line) {
  const char* path = std::getenv("CARROM_START_ORDER_LOG");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t ignored = ::write(fd, line, std::strlen(line));
  (void)ignored;
  ::close(fd);
}

int threadsAlive() {
  int n = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) n += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return n;
}

void videoStarting(uint32_t flags) {
  if (!(flags & kVideo)) return;
  gVideoStarted = true;
  char line[64];
  std::snprintf(line, sizeof line, "video start with %d threads\n", threadsAlive());
  note(line);
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  static const auto real = next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
  if (!gVideoStarted) note("thread started before the video\n");
  return real(thread, attr, start, arg);
}

int SDL_Init(uint32_t flags) {
  static const auto real = next<int (*)(uint32_t)>("SDL_Init");
  videoStarting(flags);
  return real(flags);
}

int SDL_InitSubSystem(uint32_t flags) {
  static const auto real = next<int (*)(uint32_t)>("SDL_InitSubSystem");
  videoStarting(flags);
  return real(flags);
}

}  // extern "C"
