#include "StageTextFixtures.h"

#include "stage/SVMacAuthoringTextView.h"

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundShape.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"
#include "pane/SVMacAuthoringDocument.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "support/LogCapture.h"
#include "text/SVTextFont.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using stagetextfixtures::TextStage;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Lets the event loop run for the time.
void wait(std::chrono::milliseconds time)
{
    QElapsedTimer timer;
    timer.start();
    testsupport::spinUntil([&] { return timer.elapsed() >= time.count(); });
}

// The text view's text area drawn over a grey ground, `scale` pixels per layer unit.
QImage drawnText(SVMacAuthoringTextView &view, int scale = 1)
{
    QImage image(view.viewport()->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.scale(scale, scale);
    view.viewport()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor over(const QColor &top, const QColor &ground)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

void expectNear(const QColor &actual, const QColor &expected, int tolerance)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

// Gives the view the keyboard focus of its window, as the user's double click does.
void takeFocus(SVMacAuthoringTextView &view)
{
    view.setFocus();
    ASSERT_EQ(view.window()->focusWidget(), &view);
}

SVAttributedString sized(const QString &text, double pointSize)
{
    SVTextAttributes attributes;
    attributes.font = SVTextFont{QStringLiteral("DejaVu Sans"), pointSize, false, false};
    return SVAttributedString(text, attributes);
}

// Edits the layer with the text in it.
SVMacAuthoringTextView *editing(TextStage &fixture, const SVAttributedString &text)
{
    fixture.text->setText(text);
    testsupport::drainMainQueue();
    fixture.beginEditing();
    return fixture.editor();
}

// Puts the caret at the position, nothing selected.
void placeCaret(SVMacAuthoringTextView &view, int position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    view.setTextCursor(cursor);
}

TEST(StageTextView, TheNaturalSizeFitsTheTextWithFloorsOfTwentyFourPointsAndTheFontSize)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    ASSERT_EQ(fixture.text->width(), 0.0) << "the layer has automatic width";
    const QSizeF inset = fixture.text->effectiveTextInset();
    const double wrap = fixture.text->autoWrapWidth();
    ASSERT_GT(wrap, 0.0);

    struct Case {
        const char *name;
        SVAttributedString text;
        // The width and the height without the insets; a negative value asks for "more than its absolute value".
        double width;
        double height;
    };
    const QString longText = QString(QStringLiteral("words that wrap ")).repeated(80);
    const Case cases[] = {
        // Nothing typed and no font in the typing attributes: the floors alone.
        {"empty", SVAttributedString(), 24.0, 48.0},
        // One narrow letter: the width floor; at 12 points the line is higher than the font.
        {"narrow", sized(QStringLiteral("i"), 12), 24.0, -12.0},
        // A word at 40 points: wider than the floor, its line higher than the font.
        {"word at 40 points", sized(QStringLiteral("Wonderful"), 40), -100.0, -40.0},
        // Longer than the wrap width: broken into lines no wider than it.
        {"wrapping", sized(longText, 20), -wrap * 0.8, -20.0 * 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setTextStorage(c.text);
        placeCaret(*view, 0);
        const QSizeF natural = view->naturalSize();
        const double width = natural.width() - 2 * inset.width();
        const double height = natural.height() - 2 * inset.height();
        if (c.width >= 0)
            EXPECT_DOUBLE_EQ(width, c.width);
        else
            EXPECT_GT(width, -c.width);
        EXPECT_LE(width, std::max(24.0, wrap));
        if (c.height >= 0)
            EXPECT_DOUBLE_EQ(height, c.height);
        else
            EXPECT_GT(height, -c.height);
        // The view takes that size when it fits itself.
        view->updateLayout();
        EXPECT_EQ(view->frameSize(), QSizeF(std::ceil(natural.width()), std::ceil(natural.height())));
    }
}

TEST(StageTextView, TypingWidensAnAutomaticWidthViewToBothSidesOfTheLayerCentre)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    const double before = view->frameSize().width();
    fixture.type(QStringLiteral("A title much longer than Hello"));
    testsupport::drainMainQueue();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("A title much longer than Hello"));
    EXPECT_GT(view->frameSize().width(), before + 100);
    EXPECT_EQ(view->frameSize().width(), std::ceil(view->naturalSize().width()));
    // The text view's centre stays on the scene's origin, which the transform view puts on the layer centre.
    const QGraphicsProxyWidget *proxy = view->parentWidget()->graphicsProxyWidget();
    ASSERT_TRUE(proxy);
    const QPointF centre = proxy->mapToScene(QRectF(view->geometry()).center());
    EXPECT_NEAR(centre.x(), 0.0, 1e-9);
    EXPECT_NEAR(centre.y(), 0.0, 1e-9);
}

TEST(StageTextView, TheSelectionIsDrawnGlyphByGlyphInTheSelectionColour)
{
    TextStage fixture;
    SVMacAuthoringTextView *view = editing(fixture, sized(QStringLiteral("A    B"), 30));
    ASSERT_TRUE(view);
    EXPECT_NEAR(view->selectionColor().alphaF(), 0.75, 1e-4);

    // The four spaces selected: four rectangles, one per glyph, side by side.
    QTextCursor cursor(view->document());
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    const auto rects = view->glyphRects({{1, 4}});
    ASSERT_EQ(rects.size(), 4u);
    for (size_t index = 1; index < rects.size(); ++index)
        EXPECT_NEAR(rects[index].left(), rects[index - 1].right(), 1e-6);
    const QRectF spaces = rects.front().united(rects.back());

    const QColor ground(128, 128, 128);
    const QImage selected = drawnText(*view);
    // Each space (no ink of its own) shows the selection colour over the ground.
    for (const QRectF &rect : rects)
        expectNear(selected.pixelColor(rect.center().toPoint()), over(view->selectionColor(), ground), 2);
    const QPoint middle = spaces.center().toPoint();
    // Nothing selected: the same place shows the ground again.
    placeCaret(*view, 1);
    expectNear(drawnText(*view).pixelColor(middle), ground, 0);
}

TEST(StageTextView, TheCaretStandsOnTheEdgesOfTheGlyphsAndIsDrawnWhiteOnBlack)
{
    TextStage fixture;
    SVMacAuthoringTextView *view = editing(fixture, sized(QStringLiteral("Hello"), 30));
    ASSERT_TRUE(view);
    takeFocus(*view);
    const QPointF origin = QPointF(view->viewport()->geometry().topLeft());
    const auto glyphs = view->glyphRects({{0, 5}});
    ASSERT_EQ(glyphs.size(), 5u);

    struct Case {
        const char *name;
        int position;
        double x; // where the caret's middle lies in the laid-out text
    };
    const Case cases[] = {
        {"start", 0, glyphs[0].left()},
        {"between", 2, glyphs[2].left()},
        {"end", 5, glyphs[4].right()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        placeCaret(*view, c.position);
        const QRectF caret = view->insertionPointRect();
        EXPECT_NEAR(caret.center().x(), origin.x() + c.x, 1e-6);
        EXPECT_NEAR(caret.top(), origin.y() + glyphs[0].top(), 1e-6);
        EXPECT_NEAR(caret.height(), glyphs[0].height(), 1e-6);
        // Two backing pixels of the window, in whole layer units.
        EXPECT_EQ(caret.width(), std::ceil(view->convertFromScreen(2.0 / view->devicePixelRatioF())));
        ASSERT_TRUE(view->isInsertionPointOn()) << "shown at once after a move";
        // Drawn four pixels per unit: the white caret (cut off where it reaches beyond the text area) with a
        // black edge half a unit wide.
        constexpr int scale = 4;
        const QImage image = drawnText(*view, scale);
        const QRectF drawn = caret.translated(-origin);
        const int y = int(drawn.center().y() * scale);
        const int middle = std::min(int(drawn.center().x() * scale), image.width() - 1);
        expectNear(image.pixelColor(middle, y), Qt::white, 0);
        if (drawn.left() >= 0.5) {
            EXPECT_LT(image.pixelColor(int(std::floor(drawn.left() * scale)) - 1, y).lightness(), 40);
        }
    }

    // After a closing line break the caret starts the new line.
    fixture.key(Qt::Key_End);
    fixture.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const QRectF below = view->insertionPointRect();
    EXPECT_GT(below.top(), origin.y() + glyphs[0].bottom() - 1);
    EXPECT_NEAR(below.center().x(), origin.x(), 1e-6);

    // Without focus no caret is drawn.
    placeCaret(*view, 2);
    const QImage focused = drawnText(*view);
    view->clearFocus();
    const QPoint middle = view->insertionPointRect().translated(-origin).center().toPoint();
    EXPECT_EQ(focused.pixelColor(middle), QColor(Qt::white));
    EXPECT_NE(drawnText(*view).pixelColor(middle), QColor(Qt::white));
}

TEST(StageTextView, TheTextsBackgroundShapeIsDrawnAroundTheText)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TextStage fixture;
        const auto background = fixture.text->effectBackground();
        ASSERT_TRUE(background);
        background->setEnabled(enabled);
        background->setShape(SVBackgroundShape(SVBackgroundShape::box).rawValue());
        background->setColor(std::make_shared<SVColor>(1.0, 0.0, 0.0));
        background->setPaddingX(30);
        background->setPaddingY(30);
        testsupport::drainMainQueue();
        ASSERT_EQ(fixture.text->effectiveTextInset().width() > 20, enabled);
        fixture.beginEditing();
        SVMacAuthoringTextView *view = fixture.editor();
        ASSERT_TRUE(view);
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(128, 128, 128));
        {
            QPainter painter(&image);
            view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        if (enabled) {
            // In the middle of the room left of the text.
            const QPoint beside(int(view->viewport()->geometry().left() / 2), view->height() / 2);
            ASSERT_GT(beside.x(), 4);
            expectNear(image.pixelColor(beside), Qt::red, 2);
        } else {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_NE(image.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
        }
    }
}

TEST(StageTextView, AnEmptyTextHasNoCaret)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    view->setFocus();
    fixture.key(Qt::Key_Backspace);
    ASSERT_TRUE(view->document()->isEmpty());
    EXPECT_EQ(view->insertionPointRect(), QRectF());
    const QImage image = drawnText(*view);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(128, 128, 128)) << x << "," << y;
}

TEST(StageTextView, FramesThatAreNotFiniteAreRefusedAndLogged)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    const QSizeF size = view->frameSize();
    const QRect geometry = view->geometry();
    testsupport::LogCapture log(platform::logGeneral());
    struct Case {
        QPointF origin;
        QSizeF size;
    };
    const Case cases[] = {
        {{nan, 0}, {nan, 10}},
        {{0, inf}, {10, -inf}},
        {{-inf, nan}, {inf, inf}},
    };
    for (const Case &c : cases) {
        log.clear();
        view->setFrameOrigin(c.origin);
        view->setFrameSize(c.size);
        EXPECT_EQ(view->frameSize(), size);
        EXPECT_EQ(view->geometry(), geometry);
        EXPECT_EQ(
            log.linesContaining(QStringLiteral("SVMacAuthoringTextView.setFrameOrigin(_:) ERROR: invalid origin {"))
                .size(),
            1);
        EXPECT_EQ(
            log.linesContaining(QStringLiteral("SVMacAuthoringTextView.setFrameSize(_:) ERROR: invalid size {")).size(),
            1);
    }
    // A finite size is taken.
    view->setFrameSize(QSizeF(size.width() + 40, size.height()));
    EXPECT_EQ(view->frameSize().width(), size.width() + 40);
}

TEST(StageTextView, UndoWaitsForAnOpenGroupAndShowsTheTextObjectsText)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    fixture.undo()->removeAllActions();
    // Characters of every kind come back exactly as the text object holds them.
    const QString typed = QStringLiteral("Tab\there\nand ümlaut 😀");
    for (const QString &keys : {QStringLiteral("Tab"), QStringLiteral("\t"), QStringLiteral("here"),
                                QStringLiteral("\n"), QStringLiteral("and ümlaut "), QStringLiteral("😀")})
        fixture.key(keys == QStringLiteral("\n") ? Qt::Key_Return : Qt::Key_A, Qt::NoModifier,
                    keys == QStringLiteral("\n") ? QStringLiteral("\r") : keys);
    ASSERT_EQ(view->toPlainText(), typed);

    // Undo with a group open: nothing yet; once the group has closed, the typing (written first) goes back.
    testsupport::LogCapture log(platform::logGeneral());
    fixture.undo()->beginUndoGrouping();
    fixture.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), typed);
    EXPECT_EQ(view->undoRetryCount(), 1);
    EXPECT_EQ(log.linesContaining(QStringLiteral("SVMacAuthoringTextView.undo(_:) ERROR")).size(), 1);
    wait(std::chrono::milliseconds(250));
    EXPECT_EQ(view->toPlainText(), typed);
    fixture.undo()->endUndoGrouping();
    ASSERT_TRUE(testsupport::spinUntil([&] { return view->toPlainText() == QStringLiteral("Hello"); }));
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_EQ(view->undoRetryCount(), 0);
    EXPECT_TRUE(fixture.undo()->canRedo());

    // Redo brings the typed text back into the view, character for character, and undo takes it away.
    view->redo();
    EXPECT_EQ(fixture.string(), typed);
    EXPECT_EQ(view->toPlainText(), typed);
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Hello"));
    // What undo put into the view is no change of the user's: ending the edit writes nothing back.
    fixture.stage->endEditing();
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_TRUE(fixture.undo()->canRedo());
}

TEST(StageTextView, TheEditMenusUndoTakesBackTheTypingNotYetWritten)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    fixture.type(QStringLiteral("Bye"));
    ASSERT_EQ(fixture.string(), QStringLiteral("Hello")) << "not written yet";
    QAction *undo = fixture.show.document->windowController()->window()->findChild<QMenuBar *>()->findChild<QAction *>(
        QStringLiteral("edit.undo"));
    ASSERT_TRUE(undo);
    fixture.show.document->windowController()->menuTable().perform(*undo);
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Hello"));
    ASSERT_TRUE(fixture.undo()->canRedo()) << "the typing became a step of its own, undone";
    view->redo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Bye"));
}

TEST(StageTextView, UndoGivesUpAfterTenDeferrals)
{
    TextStage fixture;
    fixture.beginEditing();
    SVMacAuthoringTextView *view = fixture.editor();
    ASSERT_TRUE(view);
    fixture.type(QStringLiteral("Bye"));
    fixture.stage->endEditing();
    fixture.beginEditing();
    view = fixture.editor();
    ASSERT_TRUE(view);
    ASSERT_TRUE(fixture.undo()->canUndo());

    testsupport::LogCapture log(platform::logGeneral());
    const auto refusals = [&] {
        return log.linesContaining(QStringLiteral("SVMacAuthoringTextView.undo(_:) ERROR")).size();
    };
    fixture.undo()->beginUndoGrouping();
    view->undo();
    // The first attempt and ten retries, 0.1 seconds apart.
    ASSERT_TRUE(testsupport::spinUntil([&] { return refusals() == 11; }, std::chrono::seconds(5)));
    EXPECT_EQ(view->undoRetryCount(), 0);
    fixture.undo()->endUndoGrouping();
    wait(std::chrono::milliseconds(300));
    EXPECT_EQ(refusals(), 11);
    EXPECT_EQ(fixture.string(), QStringLiteral("Bye")) << "the dropped undo is not carried out later";
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Bye"));
}

TEST(StageTextView, PressesTheTextDoesNotTakeGoToTheStageBeneath)
{
    TextStage fixture;
    // Large enough on the screen for presses between the width handles.
    SVMacAuthoringTextView *view = editing(fixture, sized(QStringLiteral("Hello"), 300));
    SVMacAuthoringTransformView *transform = fixture.stage->editingTransformView();
    ASSERT_TRUE(transform && view);
    ASSERT_EQ(transform->viewBeneath(), fixture.stage->stageView().get());

    struct Seen : QObject {
        std::vector<QPointF> presses;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                presses.push_back(static_cast<QMouseEvent *>(event)->globalPosition());
            return false;
        }
    } seen;
    fixture.stage->stageView()->installEventFilter(&seen);
    const auto press = [&](const QPointF &at) {
        const QPointF global = transform->mapToGlobal(at);
        QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(transform->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(transform->viewport(), &up);
        return global;
    };

    // On the text: the text takes it and the caret moves there, from the start to the middle of "Hello".
    placeCaret(*view, 0);
    const QPointF textCentre = transform->mapFromScene(QPointF(0, 0));
    press(textCentre);
    EXPECT_TRUE(seen.presses.empty());
    EXPECT_GE(view->textCursor().position(), 2);
    EXPECT_LE(view->textCursor().position(), 3);

    // In the carrier's corner, beside the text and its frame: the stage gets it, at the same place on the screen.
    const QPointF global = press(transform->mapFromScene(transform->sceneRect().topLeft() + QPointF(1, 1)));
    ASSERT_EQ(seen.presses.size(), 1u);
    EXPECT_EQ(seen.presses.front(), global);

    // A transform view without content takes no press itself, not even on its own middle.
    SVMacAuthoringTransformView bare(fixture.stage->view());
    bare.setViewBeneath(fixture.stage->stageView().get());
    bare.setPlacement(QPointF(300, 200), 1.0, 0.0);
    const QPointF middle(bare.viewport()->width() / 2.0, bare.viewport()->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, middle, bare.viewport()->mapToGlobal(middle), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bare.viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, middle, bare.viewport()->mapToGlobal(middle), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bare.viewport(), &up);
    EXPECT_EQ(seen.presses.size(), 2u);
    fixture.stage->stageView()->removeEventFilter(&seen);
}

} // namespace
