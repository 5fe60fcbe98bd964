// Names of the cases of a parameterised test in the test list.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plim::testing {

// The case's `name`, every character other than an ASCII letter or digit turned into '_'.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  }
};

}  // namespace plim::testing
