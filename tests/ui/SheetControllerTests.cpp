/*
 * Checks how modal sheets are presented, cancelled, dressed for the theme and let go, using real
 * widgets and a subclass that logs its calls. The fixture owns an appearance whose theme the tests
 * switch by hand, and installs it for the whole sheet class, so a presented sheet picks it up and
 * follows its change signal. The class, not the test, keeps track of the presented sheets, so the
 * fixture dismisses those still open before it withdraws the appearance. A separate test without
 * the fixture pins the opacity of a text field's background.
 */
#include "controls/SVModalSheetController.h"
#include "controls/SVSheetAppearance.h"

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVAppearance.h"

#include "support/TestSupport.h"

#include <QLineEdit>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

// A sheet that records which of its operations ran.
class RecordingSheet : public SVModalSheetController {
public:
    static std::shared_ptr<RecordingSheet> make() { return std::shared_ptr<RecordingSheet>(new RecordingSheet); }
    QStringList calls;
    void ok() override
    {
        // Logged before the base class runs, so nested calls are listed in the order they start: a
        // dismissal made from within ok comes after it.
        calls << QStringLiteral("ok");
        SVModalSheetController::ok();
    }
    void dismiss() override
    {
        calls << QStringLiteral("dismiss");
        SVModalSheetController::dismiss();
    }
};

// An appearance whose preference the test sets, installed for the sheets while the test runs.
class SheetAppearance : public ::testing::Test {
protected:
    // The callbacks read the fixture's members when they are called, not when they are built, so a
    // test changes the theme by writing the member and sending the signal.
    SheetAppearance()
        : appearance(SVAppearance::Environment{
              [this] { return theme; },
              [this](std::function<void()> handler) { return changed.sink(std::move(handler)); },
              {},
              [] { return false; }})
    {
        // The default dressing, whatever the program installed.
        setSheetAppearanceApplier({});
        // The class gets a plain pointer to a member of this fixture, so the destructor has to
        // take it back.
        SVModalSheetController::setAppearance(&appearance);
    }
    ~SheetAppearance() override
    {
        // The sheets go first, while the appearance they follow is still installed and the window,
        // a member, still exists. The queue is drained last, so work left by the dismissals runs
        // inside this test and not in the next.
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        SVModalSheetController::setAppearance(nullptr);
        testsupport::drainMainQueue();
    }
    void setTheme(SVAppearance::UserInterfaceTheme newTheme)
    {
        // Stored before the signal goes out, so a handler that asks for the theme gets the new
        // one.
        theme = newTheme;
        changed.send();
    }

    // The theme and the signal are declared before the appearance that reads them: members are
    // destroyed in reverse order, so both outlive it.
    SVAppearance::UserInterfaceTheme theme = SVAppearance::UserInterfaceTheme::light;
    platform::Subject<> changed;
    SVAppearance appearance;
    QMainWindow window;
};

TEST_F(SheetAppearance, CancelEndsLikeOkAndTheSheetIsWindowModalOverItsPresenter)
{
    auto sheet = RecordingSheet::make();
    sheet->presentAsSheet(&window);
    ASSERT_TRUE(sheet->sheet());
    EXPECT_EQ(sheet->sheet()->parentWidget(), &window);
    EXPECT_EQ(sheet->sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(SVModalSheetController::presentedSheets().size(), 1u);
    // Cancelling runs the whole ok path, which is why "ok" is expected in the log before
    // "dismiss".
    sheet->cancel();
    EXPECT_EQ(sheet->calls, (QStringList{"ok", "dismiss"}));
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());

    // Rejecting the dialog (Escape, its close button) cancels too.
    sheet->calls.clear();
    // The same controller is presented a second time, so this also shows that a dismissed sheet
    // can be shown again.
    sheet->presentAsSheet(&window);
    sheet->sheet()->reject();
    EXPECT_EQ(sheet->calls, (QStringList{"ok", "dismiss"}));
}

TEST_F(SheetAppearance, AnOpenSheetFollowsTheThemeAndADismissedOneNoLonger)
{
    auto sheet = RecordingSheet::make();
    sheet->presentAsSheet(&window);
    EXPECT_FALSE(platform::isDarkMode(*sheet->view()));
    setTheme(SVAppearance::UserInterfaceTheme::dark);
    EXPECT_TRUE(platform::isDarkMode(*sheet->sheet()));
    EXPECT_TRUE(platform::isDarkMode(*sheet->view()));
    // One subscription serves the whole sheet, though the dialog and its view both turned dark.
    EXPECT_EQ(sheet->observerCount(), 1u);

    sheet->dismiss();
    EXPECT_EQ(sheet->observerCount(), 0u);
    setTheme(SVAppearance::UserInterfaceTheme::light);
    EXPECT_TRUE(platform::isDarkMode(*sheet->view())) << "a dismissed sheet keeps the look it had";

    // The program's theme can take over how a sheet is dressed.
    int applied = 0;
    // The applier captures a local by reference, so it has to be removed before the test ends.
    // Clearing it right after presenting also limits the count to this one presentation.
    setSheetAppearanceApplier([&](QWidget &, std::optional<SVAppearance::Appearance>) { ++applied; });
    sheet->presentAsSheet(&window);
    setSheetAppearanceApplier({});
    EXPECT_EQ(applied, 2) << "the dialog and the view";
}

TEST_F(SheetAppearance, DismissingASheetThatIsNotShownStillEndsItsSubscriptions)
{
    auto sheet = RecordingSheet::make();
    // Updates the look without presenting, so there is no dialog whose closing could end a
    // subscription: dismiss has to do it alone.
    sheet->updateAppearance();
    sheet->dismiss();
    EXPECT_EQ(sheet->observerCount(), 0u);
    EXPECT_EQ(sheet->calls, QStringList{"dismiss"});
}

// A window that closes takes its sheets with it, through their own dismissal, and leaves those of other
// windows; at the end of the program every sheet goes, also one whose window went without it, and none is held.
TEST_F(SheetAppearance, TheSheetsGoWithTheirWindowAndAllGoAtTheEnd)
{
    QMainWindow other;
    auto mine = RecordingSheet::make();
    auto theirs = RecordingSheet::make();
    auto orphan = RecordingSheet::make();
    mine->presentAsSheet(&window);
    theirs->presentAsSheet(&other);
    {
        // The window is destroyed at the closing brace with no call to dismiss its sheets. The
        // dialog is a child of the window and goes with it, while the controller's own dismissal
        // has not run.
        QMainWindow gone;
        orphan->presentAsSheet(&gone);
    }
    // Weak pointers show when the class lets go: once the three shared pointers are reset, nothing
    // in the test keeps the sheets alive.
    const std::weak_ptr<SVModalSheetController> held[] = {mine, theirs, orphan};
    mine.reset();
    theirs.reset();
    orphan.reset();

    SVModalSheetController::dismissSheetsOver(&window);
    EXPECT_TRUE(held[0].expired()) << "the closed window's sheet is still held";
    EXPECT_FALSE(held[1].expired());
    // A size of one means that neither the dismissed sheet nor the one whose window is gone is
    // listed.
    const auto left = SVModalSheetController::presentedSheets();
    EXPECT_EQ(left.size(), 1u) << "the sheet of the other window and no more";
    // The cast gives access to the log, and the strong pointer keeps the sheet alive past
    // dismissAll so that the log can still be read.
    const auto shown = std::dynamic_pointer_cast<RecordingSheet>(held[1].lock());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isPresented());

    SVModalSheetController::dismissAll();
    EXPECT_EQ(shown->calls, QStringList{"dismiss"});
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    EXPECT_FALSE(shown->isPresented());
}

TEST(SheetTextField, TheBackgroundIsWhiteFaintOnDarkAndFainterWhenDisabled)
{
    struct Case {
        SVAppearance::Appearance appearance;
        bool enabled;
        double opacity;
    };
    // Disabling multiplies the opacity by 0.33: on light 1.0 becomes 0.33, on dark 0.07 becomes
    // 0.07 * 0.33 = 0.0231.
    for (const Case &c :
         {Case{SVAppearance::Appearance::light, true, 1.0}, Case{SVAppearance::Appearance::light, false, 0.33},
          Case{SVAppearance::Appearance::dark, true, 0.07}, Case{SVAppearance::Appearance::dark, false, 0.0231}}) {
        QLineEdit field;
        applySheetAppearance(field, c.appearance);
        SVModalSheetController::borderedTextField(field, c.enabled, true, true);
        const QColor background = field.palette().color(QPalette::Base);
        EXPECT_EQ(background.rgb(), QColor(Qt::white).rgb());
        // The tolerance leaves room for an alpha rounded to 8 bits, where half a step is about
        // 0.002. The function's own result is compared far more tightly.
        EXPECT_NEAR(background.alphaF(), c.opacity, 0.003);
        EXPECT_NEAR(
            SVModalSheetController::borderedTextFieldOpacity(c.appearance == SVAppearance::Appearance::dark, c.enabled),
            c.opacity, 1e-12);
    }
}

} // namespace
