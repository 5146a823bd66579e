#include "platform/Result.h"

#include <gtest/gtest.h>

using platform::Error;
using platform::Result;

namespace {
Result<int> Half(int n) {
    if (n % 2)
        return Error{EINVAL, "odd"};
    return n / 2;
}
} // namespace

TEST(Result, CarriesValueOrError) {
    auto good = Half(8);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 4);
    auto bad = Half(3);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, EINVAL);
    EXPECT_EQ(bad.error().context, "odd");
    Result<void> failed = Error{1, "x"};
    EXPECT_FALSE(failed);
    EXPECT_TRUE(Result<void>{});
}
