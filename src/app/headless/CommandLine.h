#pragma once
// What the two programs that run scripts share on their command line: reading the script and
// opening the trace.

#include <fstream>
#include <ostream>
#include <string>

namespace headless {

// The script at `path`, or standard input for "-"; false, with a line on `err`, when it cannot be read.
bool ReadScript(const std::string& path, std::string& text, std::ostream& err);
// The trace: the file at `path`, or standard output when `path` is empty; none, with a line on
// `err`, when the file cannot be written. `file` holds the opened file.
std::ostream* OpenTrace(const std::string& path, std::ofstream& file, std::ostream& err);

}  // namespace headless
