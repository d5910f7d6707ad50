// Files that must outlive the program: the saved profile and the asset cache. On the desktop a
// file is kept once written. In the browser files live in the page's memory until they are
// written back to the browser's own storage; the platform hooks that step here, and the code
// that writes files to keep says when it has written some.
#pragma once

#include <functional>

namespace engine {

// Tells the platform that files meant to be kept were written (a profile commit, a cache entry).
// Runs the hook, if any; from any thread (the hook is set only where there is one thread).
void filesWritten();

// The platform's step that keeps written files; none by default. Set once at start-up, before
// anything writes.
void setFilesWrittenHook(std::function<void()> hook);

}  // namespace engine
