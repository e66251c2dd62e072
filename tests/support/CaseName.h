#pragma once
// Readable names for the cases of a parameterised suite: the case as the test framework prints it
// (its PrintTo, or the value itself), with each character a test name may not hold made '_'.
// `INSTANTIATE_TEST_SUITE_P(Group, Suite, testing::ValuesIn(kCases), support::CaseName());`

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace support {

struct CaseName {
  template <class P>
  std::string operator()(const testing::TestParamInfo<P>& info) const {
    std::string name = testing::PrintToString(info.param);
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name.empty() ? std::to_string(info.index) : name;
  }
};

}  // namespace support
