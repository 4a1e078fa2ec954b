#include <gtest/gtest.h>
#include <QCoreApplication>

TEST(Smoke, ApplicationObjectExists)
{
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}
