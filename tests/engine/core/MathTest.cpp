#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Inputs on which glibc's float functions answer one unit in the last place away from the web
// build's C library; the expected bits are what both builds must give (the value worked out in
// double and rounded once, which the web's float functions give too).
struct TrigCase {
  const char* name;
  float (*f)(float);
  float input;
  float expected;
};

class SameBitsTest : public testing::TestWithParam<TrigCase> {};

TEST_P(SameBitsTest, GivesTheWebBuildsBits) {
  EXPECT_EQ(GetParam().f(GetParam().input), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, SameBitsTest,
                         testing::Values(TrigCase{"Sin", engine::Sin, -0x1.3fffc2p+3f, 0x1.1686bp-1f},
                                         TrigCase{"Cos", engine::Cos, -0x1.3d342ep+3f, -0x1.c44602p-1f},
                                         TrigCase{"Tan", engine::Tan, -0x1.7f5088p+0f, -0x1.b2beep+3f},
                                         TrigCase{"Asin", engine::Asin, -0x1.fffc32p-1f, -0x1.902c5ep+0f},
                                         TrigCase{"Acos", engine::Acos, -0x1.ffb784p-1f, 0x1.8ddde6p+1f}),
                         [](const testing::TestParamInfo<TrigCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(SameBitsTest, Atan2GivesTheWebBuildsBits) {
  EXPECT_EQ(engine::Atan2(-0x1.3fff98p+3f, 0.7f), -0x1.803ba2p+0f);
}

}  // namespace
