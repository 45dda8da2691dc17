// Warnings of foreign client messages: a program that sends thousands fills no log.
#include "app/warninglimit.h"

#include <gtest/gtest.h>

TEST(WarningLimit, TheFirstFewThenEachPowerOfTen)
{
    qint64 written = 0;
    for (qint64 n = 1; n <= 200'000; ++n)
        written += app::writesForeignMessageWarning(n) ? 1 : 0;
    EXPECT_EQ(written, 5 + 5); // 1 to 5, then 10, 100, 1,000, 10,000 and 100,000
    EXPECT_TRUE(app::writesForeignMessageWarning(1));
    EXPECT_TRUE(app::writesForeignMessageWarning(1000));
    EXPECT_FALSE(app::writesForeignMessageWarning(6));
    EXPECT_FALSE(app::writesForeignMessageWarning(2000));
}
