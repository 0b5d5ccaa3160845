// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/UserFileVfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <mutex>

#include "platform/files/FileFaults.h"

namespace vx::shell {

namespace {

using platform::FileFaults;
using platform::FileStep;

constexpr const char* kName = "vx-user-file";

sqlite3_vfs* underlying = nullptr;
sqlite3_vfs shim{};

// Our file record, followed (suitably aligned) by the underlying layer's own.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

constexpr std::size_t kRealOffset =
    (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // As SQLite's own layer answers a write that found the disk full.
    if (FileFaults::shouldFail(FileStep::Write)) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (FileFaults::shouldFail(FileStep::Sync)) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// Version 3 methods; used only over a layer that has them all (SQLite's unix layer does).
const sqlite3_io_methods methods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<File*>(file);
    ours->base.pMethods = nullptr;
    ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    ours->real->pMethods = nullptr;
    int code = underlying->xOpen(underlying, name, ours->real, flags, outFlags);
    if (ours->real->pMethods) ours->base.pMethods = &methods;
    return code;
}

}  // namespace

const char* userFileVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        underlying = sqlite3_vfs_find(nullptr);
        if (!underlying || underlying->iVersion < 1) return;
        // Everything but opening files is the underlying layer's, called as it is.
        shim = *underlying;
        shim.pNext = nullptr;
        shim.zName = kName;
        shim.szOsFile = static_cast<int>(kRealOffset) + underlying->szOsFile;
        shim.xOpen = xOpen;
        if (sqlite3_vfs_register(&shim, 0) != SQLITE_OK) underlying = nullptr;
    });
    // Without it (no default layer, an older one), the user file goes straight to SQLite's own.
    return underlying ? kName : nullptr;
}

}  // namespace vx::shell
