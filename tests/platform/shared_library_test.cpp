/*
 * Looks up symbols in a library that exists and in one that does not: a failed lookup must return
 * null and leave an error text with the name that was not found, be it the symbol or the library.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SharedLibrary, FindsFunctionsAndSaysWhyItCannot) {
  platform::CSharedLibrary maths("libm.so.6", "Maths");
  const auto cosine = maths.function<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr) << maths.error();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(maths.symbol("no_such_function_here"), nullptr);
  EXPECT_NE(maths.error().find("no_such_function_here"), std::string::npos) << maths.error();

  platform::CSharedLibrary missing("libvelmora-missing.so.9", "Nothing");
  EXPECT_EQ(missing.symbol("anything"), nullptr);
  EXPECT_NE(missing.error().find("libvelmora-missing.so.9"), std::string::npos) << missing.error();
  EXPECT_EQ(missing.symbol("again"), nullptr) << "a library that failed once is not searched for again";
}

}  // namespace
