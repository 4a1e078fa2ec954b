/*
 * Checks that an undo error whose alert is suppressed still empties the undo history and the undo
 * log, and that completion is reported from the main queue and not during the call.
 */
#include "MenuFixtures.h"

#include "debug/SVUndoErrorAlert.h"
#include "pane/SVPaneContext.h"
#include "preferences/SVAppPreferences.h"

#include "SVUndoManager.h"

#include <gtest/gtest.h>

namespace {

using menufixtures::RestoredDefault;
using menufixtures::Window;

TEST(UndoErrorAlert, ASuppressedAlertStillClearsTheHistory)
{
    const platform::PreferenceRow &suppression = SVAppPreferences::shared().suppressInconsistentStateAlert;
    RestoredDefault restore(suppression.key);
    platform::prefs().setValue(suppression, true);
    Window window({1, 1});
    window.controller->setPlayhead(1, false, false);
    window.controller->setPlayhead(0, false, true);
    // The playhead moves must have left a step to undo, as a history that was empty from the start
    // could not show that it was cleared.
    ASSERT_TRUE(window.undo().canUndo());
    // A line in the undo log, which the clearing empties.
    window.document->authoringUndoManager()->addMarker();
    bool completed = false;
    debugviews::showUndoError(window.document->windowController()->paneContext(), QStringLiteral("broken"),
                              QStringLiteral("trace"), [&] { completed = true; });
    EXPECT_FALSE(completed);
    testsupport::drainMainQueue();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(window.undo().canUndo());
    EXPECT_TRUE(window.document->authoringUndoManager()->log().empty());
}

} // namespace
