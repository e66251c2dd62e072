#pragma once
// Bad content. The message says where: the file (relative to the content root), the place in it as
// a JSON pointer, and what was wrong, so that whoever edits the file can go straight to it.

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, const std::string& what)
      : std::runtime_error(Compose(file, pointer, what)),
        file_(std::move(file)),
        pointer_(std::move(pointer)),
        detail_(what) {}

  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  // What was wrong, without the file and the pointer.
  const std::string& detail() const { return detail_; }

 private:
  static std::string Compose(const std::string& file, const std::string& pointer, const std::string& what) {
    std::string message;
    for (const std::string* part : {&file, &pointer})
      if (!part->empty()) message += *part + ": ";
    return message + what;
  }
  std::string file_;
  std::string pointer_;
  std::string detail_;
};

}  // namespace engine
