/*
 * Replaces entries in the system-call table of SQLite's "unix" file system with functions that
 * consult one global fault state, then either fail with an error number or pass the call on to the
 * real function. The constructor installs them with no fault set. The setters change only the
 * state, so faults can be turned on and off while a database is open.
 */
#include "support/DiskFaults.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace support {
namespace {

namespace fs = std::filesystem;

struct Faults {
  std::string folder;  // read-only folder, empty for none
  std::string file;    // read-only file
  bool full = false;
  int writesLeft = 0;
};
Faults g_faults;

// Compares the canonical parent, so only direct children count: with `/a/b` read-only, `/a/b/x.db`
// matches and `/a/b/c/x.db` does not.
bool InFolder(const char* path) {
  if (g_faults.folder.empty()) return false;
  std::error_code ec;
  return fs::weakly_canonical(fs::path(path).parent_path(), ec).string() == g_faults.folder;
}

bool IsFile(const char* path) {
  std::error_code ec;
  return !g_faults.file.empty() && fs::weakly_canonical(path, ec).string() == g_faults.file;
}

// The budget counts calls, not bytes, and the three write functions share it: after FullDisk(2),
// two writes go through and the third fails.
bool RefuseWrite() {
  if (!g_faults.full) return false;
  if (g_faults.writesLeft > 0) {
    --g_faults.writesLeft;
    return false;
  }
  errno = ENOSPC;
  return true;
}

int FaultyOpen(const char* path, int flags, int mode) {
  const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
  // Creation is refused only while the file is missing, so an existing file in the folder still
  // opens with O_CREAT.
  if (((flags & O_CREAT) && ::access(path, F_OK) != 0 && InFolder(path)) || (writing && IsFile(path))) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

int FaultyUnlink(const char* path) {
  if (InFolder(path)) {
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

ssize_t FaultyWrite(int fd, const void* data, size_t size) {
  return RefuseWrite() ? -1 : ::write(fd, data, size);
}

ssize_t FaultyPwrite(int fd, const void* data, size_t size, off_t at) {
  return RefuseWrite() ? -1 : ::pwrite(fd, data, size, at);
}

ssize_t FaultyPwrite64(int fd, const void* data, size_t size, off64_t at) {
  return RefuseWrite() ? -1 : ::pwrite64(fd, data, size, at);
}

int FaultyFallocate(int fd, off_t at, off_t size) {
  // posix_fallocate returns its error number instead of setting errno, so this does too. It fails
  // even while writes are left, and uses none of them up.
  if (g_faults.full) return ENOSPC;
  return ::posix_fallocate(fd, at, size);
}

sqlite3_vfs& Unix() {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (!vfs || !vfs->xSetSystemCall) throw std::runtime_error("SQLite has no unix file system to fault");
  return *vfs;
}

template <class Fn>
void Swap(const char* name, Fn* fn) {
  // A call this build does not make answers SQLITE_NOTFOUND, and needs no fault.
  Unix().xSetSystemCall(&Unix(), name, reinterpret_cast<sqlite3_syscall_ptr>(fn));
}

}  // namespace

DiskFaults::DiskFaults() {
  g_faults = {};
  Swap("open", &FaultyOpen);
  Swap("unlink", &FaultyUnlink);
  Swap("write", &FaultyWrite);
  Swap("pwrite", &FaultyPwrite);
  Swap("pwrite64", &FaultyPwrite64);
  Swap("fallocate", &FaultyFallocate);
}

DiskFaults::~DiskFaults() {
  g_faults = {};
  // A null pointer puts every call back as it was.
  Unix().xSetSystemCall(&Unix(), nullptr, nullptr);
}

void DiskFaults::ReadOnlyFolder(const fs::path& folder) {
  // Stored in the same canonical form that InFolder compares with, so relative paths and symbolic
  // links still match.
  g_faults.folder = fs::weakly_canonical(folder).string();
}

void DiskFaults::ReadOnlyFile(const fs::path& file) {
  g_faults.file = fs::weakly_canonical(file).string();
}

void DiskFaults::FullDisk(int writesLeft) {
  g_faults.full = true;
  g_faults.writesLeft = writesLeft;
}

void DiskFaults::Clear() {
  g_faults = {};
}

}  // namespace support
