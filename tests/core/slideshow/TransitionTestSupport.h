#pragma once

#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QStringList>

// Every test starts and ends with no stored transition defaults, the page-curl defaults registered and
// every real type a random candidate.
class TransitionDefaultsTest : public ::testing::Test {
protected:
    static QString key(const char *name) { return QStringLiteral("SVTransitionObject-") + QString::fromLatin1(name); }

    static void clear()
    {
        for (const char *name : {"type", "duration", "angle", "softness", "amount", "direction", "option", "color",
                                 "pageCurlAngle", "pageCurlShadow", "pageCurlBacksideColor"})
            platform::prefs().removeObject(key(name));
        SVTransitionType::setRandomCanditates(
            {SVTransitionType::allTypes().begin(), SVTransitionType::allTypes().end()});
    }

    void SetUp() override
    {
        clear();
        SVTransitionObject::registerDefaultPrefs();
    }
    void TearDown() override { clear(); }
};
