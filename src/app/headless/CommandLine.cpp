/*
 * Loads a whole script into memory and picks the stream for the trace, reporting a failure as one
 * line on `err`.
 */
#include "app/headless/CommandLine.h"

#include <iostream>
#include <iterator>

namespace headless {

bool ReadScript(const std::string& path, std::string& text, std::ostream& err) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err << "cannot read the script " << path << '\n';
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(file), {});
  return true;
}

// The result points at `file` or std::cout, so `file` must outlive its use and the pointer must
// not be deleted.
std::ostream* OpenTrace(const std::string& path, std::ofstream& file, std::ostream& err) {
  if (path.empty()) return &std::cout;
  file.open(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    err << "cannot write the trace " << path << '\n';
    return nullptr;
  }
  return &file;
}

}  // namespace headless
