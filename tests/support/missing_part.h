// A test that needs a part of the machine (a font, an X server, a tool) which is not there skips
// on a developer's machine, with a line saying what is missing; with INTRO_REQUIRE_ALL=1 in the
// environment, as CI sets it, the same line is a failure, so that no part goes untested there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace test_support {

inline bool AllPartsRequired() {
  const char* value = std::getenv("INTRO_REQUIRE_ALL");
  return value != nullptr && std::string_view(value) == "1";
}

inline testing::TestPartResult::Type MissingPartResult() {
  return AllPartsRequired() ? testing::TestPartResult::kFatalFailure
                            : testing::TestPartResult::kSkip;
}

inline const char* MissingPartPrefix() {
  return AllPartsRequired() ? "a part this test needs is missing (INTRO_REQUIRE_ALL=1): " : "";
}

}  // namespace test_support

// As GTEST_SKIP(), streamed the same way; a fatal failure under INTRO_REQUIRE_ALL=1.
#define INTRO_MISSING_PART()                                                                \
  return ::testing::internal::AssertHelper(::test_support::MissingPartResult(), __FILE__,   \
                                           __LINE__, ::test_support::MissingPartPrefix()) = \
             ::testing::Message()
