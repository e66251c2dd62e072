#pragma once
// A folder of the test's own under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <string>

namespace support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `text` into the file at `relative`, making the folders on the way; returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;
  const std::filesystem::path& path() const { return root_; }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace support
