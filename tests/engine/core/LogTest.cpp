// The debug log asks its sink first: a sink that drops info lines is never handed one, so a line
// costs nothing where nobody reads it (the page without ?debug); errors always go through.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Installed.h"

namespace engine {
namespace {

class ErrorsOnly final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override {
    lines.push_back((level == LogLevel::Error ? "error: " : "") + std::string(message));
  }
  bool Wants(LogLevel level) const override { return wantsInfo || level == LogLevel::Error; }
  bool wantsInfo = false;
  std::vector<std::string> lines;
};

TEST(DebugLog, AnInfoLineReachesOnlyASinkThatWantsIt) {
  ErrorsOnly sink;
  LogSink* before = Installed<LogSink>::Get();
  Installed<LogSink>::Set(&sink);
  EXPECT_FALSE(Debug::Logging());
  Debug::Log("Hasar verildi");
  Debug::LogError("a broken file");
  sink.wantsInfo = true;
  EXPECT_TRUE(Debug::Logging());
  Debug::Log("asked for");
  Installed<LogSink>::Set(before);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"error: a broken file", "asked for"}));
}

}  // namespace
}  // namespace engine
