/*
 * The tests show popovers over real widgets and check where they anchor, what hides or closes
 * them, and how the table of detached windows is kept. Most of them build an SVPopover around the
 * small content class below, show it at an anchor, then drive it by scrolling, by events sent
 * straight to a window or by performClose(). isShown() and the visibility of the popover's window
 * are checked separately, because a popover can count as shown while its window is hidden. The
 * last test works on SVPopoverWindow and its shared table alone.
 */
#include "popovers/SVPopover.h"
#include "popovers/SVPopoverViewController.h"
#include "popovers/SVPopoverWindow.h"

#include "support/TestSupport.h"

#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Content with a field that must hold digits and a slider bound to a value of the test.
class Content : public SVPopoverViewController {
public:
    double bound = 0.5;
    // Null until loadView() has run, so a test may touch the field and the slider only after the
    // view is loaded.
    QLineEdit *field = nullptr;
    HVSlider *slider = nullptr;

protected:
    QWidget *loadView() override
    {
        auto *view = new QWidget;
        auto *layout = new QVBoxLayout(view);
        field = new QLineEdit;
        // The pattern needs at least one digit, so an empty field is not acceptable input.
        // setText() does not enforce the validator, which lets a test put the field into that
        // state.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), field));
        field->setText(QStringLiteral("42"));
        slider = new HVSlider(
            platform::Binding<double>([this] { return bound; }, [this](const double &v) { bound = v; }), 0, 1);
        layout->addWidget(field);
        layout->addWidget(slider);
        return view;
    }
};

std::shared_ptr<Content> makeContent()
{
    return std::make_shared<Content>();
}

// A shown window with a scroll area whose content is tall, and a small view deeper inside it.
struct ScrollingWindow {
    QWidget window;
    // The window is declared first because the area takes it as parent, and it is destroyed last,
    // deleting the area and, through setWidget(), the document and its inner view.
    QScrollArea *area = new QScrollArea(&window);
    QWidget *document = new QWidget;
    QWidget *inner = new QWidget(document);

    ScrollingWindow()
    {
        window.resize(300, 200);
        area->setGeometry(0, 0, 300, 200);
        document->resize(280, 2000);
        inner->setGeometry(10, 10, 60, 20);
        area->setWidget(document);
        window.show();
        testsupport::drainMainQueue();
    }
    // The bar clamps the value to its range; a document 2000 high in an area 200 high leaves ample
    // room for the largest offset used, 400.
    void scrollTo(int y) { area->verticalScrollBar()->setValue(y); }
};

TEST(Popover, ShownAtAViewItAnchorsOnTheBoundsInsetBySixPoints)
{
    QWidget anchor;
    anchor.resize(100, 40);
    anchor.show();
    SVPopover popover(makeContent());
    EXPECT_EQ(popover.delegate(), dynamic_cast<SVPopoverDelegate *>(popover.contentViewController().get()));
    popover.show(&anchor);
    // Six points go from each side: 100 - 12 = 88 wide and 40 - 12 = 28 high.
    EXPECT_EQ(popover.positioningRect(), QRectF(6, 6, 88, 28));
    EXPECT_TRUE(popover.isShown());
    EXPECT_TRUE(popover.window()->isVisible());
    // Not in a scroll area: nothing watches scrolling.
    EXPECT_FALSE(popover.watchesScrolling());
    EXPECT_EQ(HVColorTheme::colorSchemeOf(popover.window()), HVColorScheme::light);
    popover.performClose();
    EXPECT_FALSE(popover.isShown());
}

TEST(Popover, ScrollingTheAnchorOutOfSightClosesIt)
{
    struct Case {
        bool autoCloses;
        bool deeper;
        int scrolledTo;
        bool staysOpen;
    };
    const std::vector<Case> cases = {
        {true, false, 25, true},   // rect 10…30 partly visible
        {true, false, 40, false},  // rect completely above the visible part
        {false, false, 400, true}, // switched off
        {true, true, 400, true},   // anchored deeper: the superview is no clip view
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoCloses << c.deeper << c.scrolledTo);
        ScrollingWindow scrolling;
        SVPopover popover(makeContent());
        popover.setAutoClosesOnScrollingOutOfSight(c.autoCloses);
        QWidget *anchor = c.deeper ? scrolling.inner : scrolling.document;
        // The rect is in the anchor's own coordinates. In the inner view, which starts at 10, it
        // covers 20 to 40 of the document, so at offset 400 it is out of sight and the popover
        // still stays open.
        popover.show(QRectF(10, 10, 60, 20), anchor, SVPopover::Edge::bottom);
        // Watching depends on the switch alone: the deeper anchor is watched too, though scrolling
        // does not close its popover.
        EXPECT_EQ(popover.watchesScrolling(), c.autoCloses);
        scrolling.scrollTo(c.scrolledTo);
        EXPECT_EQ(popover.isShown(), c.staysOpen);
    }
}

TEST(Popover, ItFollowsItsOwningWindowAndOnlyThatWindow)
{
    QWidget owner, other;
    owner.show();
    other.show();
    SVPopover popover(makeContent());
    popover.setOwningWindow(&other);
    // The second call replaces the first owner, so events of the other window must no longer have
    // an effect.
    popover.setOwningWindow(&owner);
    popover.show(&owner);
    auto send = [](QWidget &window, QEvent::Type type) {
        QEvent event(type);
        // sendEvent() delivers before it returns, so the effect can be checked on the next line
        // without running an event loop.
        QApplication::sendEvent(&window, &event);
    };

    send(owner, QEvent::WindowDeactivate);
    EXPECT_FALSE(popover.window()->isVisible());
    EXPECT_TRUE(popover.isShown());
    send(owner, QEvent::WindowActivate);
    EXPECT_TRUE(popover.window()->isVisible());
    // The window it followed before is no concern of it any more.
    send(other, QEvent::WindowDeactivate);
    EXPECT_TRUE(popover.window()->isVisible());

    // Closing the owner closes the popover, also while it is hidden.
    send(owner, QEvent::WindowDeactivate);
    owner.close();
    EXPECT_FALSE(popover.isShown());
}

TEST(Popover, WithoutAnOwningWindowNoWindowMovesIt)
{
    QWidget first, second;
    first.show();
    second.show();
    SVPopover popover(makeContent());
    popover.setOwningWindow(&first);
    // Clearing the owner must hold even though the popover is then shown at a view of that same
    // window: the anchor does not become the owner.
    popover.setOwningWindow(nullptr);
    popover.show(&first);
    for (QWidget *window : {&first, &second}) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(window, &deactivate);
        EXPECT_TRUE(popover.window()->isVisible());
    }
    first.close();
    EXPECT_TRUE(popover.isShown());
}

TEST(Popover, ItStaysOpenWhileAFieldRefusesToEndEditingAndCutsItsBindingsWhenItCloses)
{
    QWidget anchor;
    anchor.show();
    auto content = makeContent();
    SVPopover popover(content);
    popover.show(&anchor);
    content->field->setText(QString());
    content->field->setFocus();
    // Without focus in the field no editing would be under way to refuse its end, and the check
    // after performClose() would prove nothing.
    ASSERT_EQ(popover.window()->focusWidget(), content->field);
    popover.performClose();
    EXPECT_TRUE(popover.isShown());

    content->field->setText(QStringLiteral("7"));
    popover.performClose();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(popover.window()->focusWidget(), nullptr);
    // The test's own pointer keeps the content alive after the close. A binding still connected
    // would write 0.9 into the bound value, which has to stay 0.5.
    content->slider->setDoubleValue(0.9);
    EXPECT_EQ(content->bound, 0.5);
}

TEST(Popover, ContentWhoseViewHasNoWindowDoesNotLetItClose)
{
    Content content;
    // Loads the view without putting it in a window, then the delegate method is asked directly.
    content.view();
    SVPopover popover(nullptr);
    EXPECT_FALSE(content.popoverShouldClose(popover));
}

TEST(PopoverWindow, TheTableKeepsTheNewestWindowOfAnIdentifierUntilThatOneCloses)
{
    auto &table = SVPopoverWindow::detachedInstances();
    const QString identifier = QStringLiteral("PopoverWindowTests.detached");
    auto *first = new SVPopoverWindow(identifier, QRect(10, 10, 200, 100));
    // The constructor makes the entry, before the window is shown.
    EXPECT_EQ(table.value(identifier), first);
    EXPECT_TRUE(first->canBecomeKey());
    EXPECT_FALSE(first->canBecomeMain());
    EXPECT_EQ(first->geometry(), QRect(10, 10, 200, 100));
    first->show();

    auto *second = new SVPopoverWindow(identifier, QRect(40, 40, 200, 100));
    second->show();
    EXPECT_EQ(table.value(identifier), second);
    // The replaced window closing leaves the newer one's entry alone.
    first->close();
    EXPECT_EQ(table.value(identifier), second);
    second->close();
    EXPECT_FALSE(table.contains(identifier));
    testsupport::drainMainQueue();
}

} // namespace
