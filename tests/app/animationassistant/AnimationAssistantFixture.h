/*
 * Shared ground for the animation assistant's tests: short names for its types, access to
 * preferences by enum key, and a fixture that isolates the stored preferences. Tests write with
 * store() and read with stored(), both of which turn the enum into its key string through keyOf().
 */
#pragma once

#include "animationassistant/SVMacAnimationAssistantView.h"
#include "animationassistant/SVMacAnimationAssistantViewController.h"

#include "analysis/SVImageAIPrefs.h"
#include "animation/SVAnalysisPreferences.h"
#include "animation/SVSlideshowAnimationController.h"

#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace animationassistant {

using Key = SVAnalysisPreferences::PrefsKey;
using View = SVMacAnimationAssistantView;
using Kind = View::Kind;
using Column = View::Column;
using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;

inline QString keyOf(Key key)
{
    return SVAnalysisPreferences::shared().animation(key).key;
}

inline const QString &strategyKey()
{
    return SVAnalysisPreferences::shared().panAndZoomStrategy.key;
}

// A key pressed while `widget` has the keyboard.
inline void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Every test starts and ends with none of the animation preferences stored: each reads its registered default.
class PrefsTest : public ::testing::Test {
protected:
    // Registers the defaults before clearing, so that a key with nothing stored has a value to
    // fall back on.
    void SetUp() override
    {
        SVSlideshowAnimationController::registerDefaultAnimationPrefs();
        clear();
    }
    void TearDown() override { clear(); }
    static void clear()
    {
        // Keys are removed rather than set to their defaults, because tests tell a key that holds
        // nothing from one that holds a value equal to its default.
        for (const platform::PreferenceRow &row : SVAnalysisPreferences::shared().rows())
            platform::prefs().removeObject(row.key);
    }
    // Gives the registered default when nothing is stored; ask contains() to tell the two apart.
    static QVariant stored(Key key) { return platform::prefs().value(keyOf(key)); }
    static void store(Key key, const QVariant &value) { platform::prefs().setValue(keyOf(key), value); }
};

} // namespace animationassistant
