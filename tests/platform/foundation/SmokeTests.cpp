/*
 * Checks that a QCoreApplication already exists when a test runs.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(Smoke, ApplicationObjectExists)
{
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}
