// The name of each case of a parameterized test: its parameter's own `name`.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace scenarios {

struct ParamName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

}  // namespace scenarios
