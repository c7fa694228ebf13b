#pragma once
// Names for the cases of parameterised tests, so each test's name says which case it runs:
// the case as the test prints it, in letters, digits and underscores.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace police::testing {

inline std::string CaseName(const std::string& text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (c == '-')
      name += "minus";
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: the parameter as printed (its PrintTo).
struct PrintedCaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return CaseName(::testing::PrintToString(info.param));
  }
};

}  // namespace police::testing
