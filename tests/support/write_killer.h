// WriteKiller: makes this process die by SIGKILL just before its n-th write to a database file,
// as a crash or a pulled battery would stop the game between two writes. It wraps SQLite's own
// file layer, so the store and SQLite run exactly as in the game; only the death is added.
// Writes, truncations and syncs all count as writes. For a child process made for the purpose.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace writekiller {

inline int gKillAt = 0;    // 0: never
inline int gWritesSeen = 0;
inline sqlite3_vfs* gReal = nullptr;
inline sqlite3_vfs gVfs{};
inline sqlite3_io_methods gMethods{};

struct File {
  sqlite3_file base;
  sqlite3_file* real;  // lives right after this struct
};

inline sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline void countWrite() {
  ++gWritesSeen;
  if (gKillAt > 0 && gWritesSeen >= gKillAt) kill(getpid(), SIGKILL);
}

inline int xClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
inline int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
inline int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  countWrite();
  return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  countWrite();
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
inline int xSync(sqlite3_file* f, int flags) {
  countWrite();
  return realOf(f)->pMethods->xSync(realOf(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
inline int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
inline int xFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
inline int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
inline int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) { return realOf(f)->pMethods->xShmMap(realOf(f), i, s, e, p); }
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); }
inline void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  // SQLite calls xClose only on files whose methods are set.
  file->base.pMethods = file->real->pMethods ? &gMethods : nullptr;
  return rc;
}

// Puts the killer in front of SQLite's default file layer (once) and arms it: the process dies
// just before write number `n` from now (n = 0 only counts).
inline void arm(int n) {
  if (!gReal) {
    gReal = sqlite3_vfs_find(nullptr);
    gVfs = *gReal;
    gVfs.zName = "write-killer";
    gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
    gVfs.xOpen = xOpen;
    gMethods = {3,         xClose,      xRead,  xWrite,      xTruncate,         xSync,
                xFileSize, xLock,       xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
                xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    sqlite3_vfs_register(&gVfs, 1);
  }
  gWritesSeen = 0;
  gKillAt = n;
}

inline int writesSeen() { return gWritesSeen; }

}  // namespace writekiller
