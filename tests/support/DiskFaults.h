#pragma once
// The disk refusing SQLite as a read-only folder, a read-only file or a full disk would, for tests
// that run as any user (root ignores permission bits). It swaps SQLite's own system calls, so only
// SQLite's files are affected; SQLite's code for each errno runs as it would for the real thing.
// One at a time; everything is put back when it goes.

#include <filesystem>

namespace support {

class DiskFaults {
 public:
  DiskFaults();
  ~DiskFaults();
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;

  // No file can be created in or removed from `folder` (EACCES); files in it stay writable.
  void ReadOnlyFolder(const std::filesystem::path& folder);
  // `file` can't be opened for writing (EACCES).
  void ReadOnlyFile(const std::filesystem::path& file);
  // Every write after the next `writesLeft` fails with ENOSPC.
  void FullDisk(int writesLeft = 0);
  // Everything works again.
  void Clear();
};

}  // namespace support
