// Every parameterised case carries a name of its own, so that `ctest -R` and reruns can pick it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// A case left to gtest's numbering ends in "/0", "/1", ...; its name tells nothing and moves
// whenever a case is added in front of it.
bool numbered(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash + 1 == name.size()) return false;
  return std::all_of(name.begin() + static_cast<long>(slash) + 1, name.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

TEST(TestNames, EveryParameterisedCaseHasAName) {
  std::vector<std::string> unnamed;
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      if (info.value_param() && numbered(info.name())) unnamed.push_back(std::string(suite.name()) + "." + info.name());
    }
  }
  EXPECT_TRUE(unnamed.empty()) << "give INSTANTIATE_TEST_SUITE_P a name generator for: " << testing::PrintToString(unnamed);
}

}  // namespace
