#include "webserver/HVUtf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, IsJudgedByItsBytesAndAByteOrderMarkIsKept)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"nothing", "", true},
        {"ASCII", "abc", true},
        {"a byte-order mark first",
         "\xef\xbb\xbf"
         "a",
         true},
        {"a byte-order mark alone", "\xef\xbb\xbf", true},
        {"two bytes", "\xc3\xa9", true},
        {"the last of three bytes", "\xef\xbf\xbf", true},
        {"the first of four bytes", "\xf0\x90\x80\x80", true},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"NUL", QByteArray("a\0b", 3), true},
        {"a lone continuation", "\x80", false},
        {"a lead cut short", "\xc3", false},
        {"three bytes cut short", "\xef\xbb", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong of three bytes", "\xe0\x80\xaf", false},
        {"an overlong of four bytes", "\xf0\x80\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a lead no code has", "\xf8\x88\x80\x80\x80", false},
        {"a continuation missing in the middle", "\xe2\x28\xa1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hvutf8::isValid(c.bytes), c.valid) << c.what;
    EXPECT_EQ(hvutf8::decoded("\xef\xbb\xbf"
                              "a"),
              QStringLiteral("\uFEFFa"));
    EXPECT_EQ(hvutf8::decoded("a\xc3\xa9"), QStringLiteral("aé"));
}

} // namespace
