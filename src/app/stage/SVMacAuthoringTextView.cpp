/*
 * Edits a text layer in place on the stage: a graphics view places a carrier widget at the stage's
 * origin, scale and rotation, and the text edit inside the carrier draws its own background,
 * selection, glyphs and caret. A change of size runs from updateLayout through setFrameSize to
 * resizeSubviews, and ends in updatePlacement, which fits the graphics view around the result.
 * Presses that miss the text and its handles go to the window beneath. Undo acts on the document's
 * undo manager and then fills the widget again from the text object.
 */
#include "SVMacAuthoringTextView.h"

#include "SVMacAuthoringTextControlPoint.h"
#include "SVMacAuthoringTextFrameView.h"

#include "SVSlideshowTextDocumentView.h"
#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "text/SVTextDocumentConverter.h"
#include "text/SVTextRenderer.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UndoManagerError.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The caret and the selection are the view's own; the widget draws neither.
constexpr double selectionOutset = 0.05;
constexpr double selectionAlpha = 0.75;
constexpr std::chrono::milliseconds undoRetryDelay(100);

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFinite(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

// A point or a size as the log shows them: {x, y}.
QString pairText(double a, double b)
{
    return QStringLiteral("{%1, %2}").arg(a).arg(b);
}

// Room around the text view for the frame and the halves of the handles that stick out.
double carrierMargin(const SVMacAuthoringTextView &view)
{
    // The margin is in layer points. At a stage scale of 0.5 the 8.5 becomes 17, and so does the
    // margin; at a scale of 4 it is ceil(2.125) = 3, raised to 4, which still covers the frame's
    // outset of 2.
    return std::max(4.0, std::ceil(view.convertFromScreen(8.5)));
}

// The formatting controls act on the widget's document; the selection and the typing format are the
// widget's own cursor, read before and written back after each operation.
class FormattingView final : public SVSlideshowTextDocumentView {
public:
    explicit FormattingView(SVMacAuthoringTextView *view) : SVSlideshowTextDocumentView(view->document()), m_view(view)
    {
    }

    const SVAttributedString &textStorage() const override { return SVSlideshowTextDocumentView::textStorage(); }
    void editTextStorage(const std::function<void(SVAttributedString &)> &edit) override
    {
        // The widget's cursor may have moved since the last operation, so the edit starts from a
        // fresh copy, and push gives the widget the cursor that the edit leaves behind.
        pull();
        SVSlideshowTextDocumentView::editTextStorage(edit);
        push();
    }
    SVAttributedString::Range selectedRange() const override
    {
        if (!m_view)
            return {};
        const QTextCursor cursor = m_view->textCursor();
        // Start and end are in order whichever way the selection was made: an anchor at 7 and a
        // position at 3 give {3, 4}. Without a selection the length is 0.
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    SVTextAttributes typingAttributes() const override
    {
        // pull changes the base's cursor, hence the cast; without it the answer could describe an
        // old caret position.
        const_cast<FormattingView *>(this)->pull();
        return SVSlideshowTextDocumentView::typingAttributes();
    }
    void setTypingAttributes(const SVTextAttributes &attributes) override
    {
        pull();
        SVSlideshowTextDocumentView::setTypingAttributes(attributes);
        push();
    }
    void didChangeText() override
    {
        if (m_view && m_view->textDidChangeHandler)
            m_view->textDidChangeHandler();
    }

private:
    void pull()
    {
        if (m_view)
            cursor() = m_view->textCursor();
    }
    void push()
    {
        if (m_view)
            m_view->setTextCursor(cursor());
    }

    // Becomes null with the text view; pull and push then do nothing and the selected range is
    // empty.
    QPointer<SVMacAuthoringTextView> m_view;
};

} // namespace

// ---- Transform view ----

SVMacAuthoringTransformView::SVMacAuthoringTransformView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("SVMacAuthoringTransformView"));
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);
    // The stage below is a window of its own; only a window of its own can lie over it.
    setAttribute(Qt::WA_NativeWindow);
}

void SVMacAuthoringTransformView::setContent(QWidget *content)
{
    // removeItem hands the proxy back to the caller, hence the delete. A proxy and its widget
    // share their lifetime, so the old content is destroyed too, and pointers to it dangle.
    if (m_proxy) {
        scene()->removeItem(m_proxy);
        delete m_proxy;
        m_proxy = nullptr;
    }
    if (content)
        m_proxy = scene()->addWidget(content);
    updatePlacement();
}

QWidget *SVMacAuthoringTransformView::content() const
{
    return m_proxy ? m_proxy->widget() : nullptr;
}

void SVMacAuthoringTransformView::setPlacement(const QPointF &origin, double scale, double rotation)
{
    // Each value is checked on its own: with a NaN origin and a scale of 2, the scale changes and
    // the origin stays. The single setters below come through here, so the same checks hold for
    // them.
    if (isFinite(origin))
        m_origin = origin;
    // A scale of 0 would make the bounds infinite; the scale is read back as it was written, so it is never 0.
    if (std::isfinite(scale) && scale > 0)
        m_scale = scale;
    if (std::isfinite(rotation))
        m_rotation = rotation;
    updatePlacement();
}

void SVMacAuthoringTransformView::setFrameOrigin(const QPointF &origin)
{
    setPlacement(origin, m_scale, m_rotation);
}

void SVMacAuthoringTransformView::setBoundsScale(double scale)
{
    setPlacement(m_origin, scale, m_rotation);
}

void SVMacAuthoringTransformView::setBoundsRotation(double rotation)
{
    setPlacement(m_origin, m_scale, rotation);
}

QTransform SVMacAuthoringTransformView::placement() const
{
    // Maps layer points, counted from the text's centre, to the parent's coordinates. The last
    // call applies first: a point is scaled, then turned, then moved. With an origin of (100, 50),
    // a scale of 2 and no rotation, (10, 5) goes to (120, 60).
    QTransform placement;
    placement.translate(m_origin.x(), m_origin.y());
    placement.rotate(-m_rotation);
    placement.scale(m_scale, m_scale);
    return placement;
}

double SVMacAuthoringTransformView::convertFromScreen(double length) const
{
    // The distance between the layer points of the window's (0, 0) and (length, 0): the scale is uniform and
    // nothing above the stage is scaled, so the rotation and the origin change nothing.
    return std::abs(length) / m_scale;
}

QPointF SVMacAuthoringTransformView::layerPointFromGlobal(const QPointF &globalPoint) const
{
    // Through the placement rather than the widgets: it holds also while the view is not shown.
    const QPointF local = parentWidget() ? parentWidget()->mapFromGlobal(globalPoint) : globalPoint;
    return placement().inverted().map(local);
}

void SVMacAuthoringTransformView::updatePlacement()
{
    QTransform transform;
    // The stage's angles turn counter-clockwise on the screen, whose y runs down.
    transform.rotate(-m_rotation);
    transform.scale(m_scale, m_scale);
    setTransform(transform);
    QWidget *carried = content();
    if (!carried)
        return;
    const auto *text = SVMacAuthoringTextView::of(carried);
    // The text view's centre is the origin of the scene.
    const QPointF centre = text ? QRectF(text->geometry()).center() : QRectF(carried->rect()).center();
    // With the text at (9, 9) and 100 by 40 in size, the centre is (59, 29); moving the proxy by
    // its negative makes the text scale and turn about its own middle.
    m_proxy->setPos(-centre);
    const QRectF sceneRect = m_proxy->mapRectToScene(QRectF(carried->rect()));
    scene()->setSceneRect(sceneRect);
    // The box is seldom symmetric, as the carrier's middle may differ from the text's, so the
    // farther side counts for both. A box from -60 to 52 gives a half width of 60 + 1 = 61 and a
    // view 122 wide before alignment to whole pixels.
    const QRectF box = transform.mapRect(sceneRect);
    // Centred on the origin, so that the scene's origin falls on it.
    const double halfWidth = std::ceil(std::max(std::abs(box.left()), std::abs(box.right()))) + 1;
    const double halfHeight = std::ceil(std::max(std::abs(box.top()), std::abs(box.bottom()))) + 1;
    setGeometry(
        QRectF(m_origin.x() - halfWidth, m_origin.y() - halfHeight, 2 * halfWidth, 2 * halfHeight).toAlignedRect());
    // A new scene rectangle or size can scroll the view, which would take the text's centre off
    // m_origin.
    centerOn(QPointF(0, 0));
}

void SVMacAuthoringTransformView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // A view shown after its placement changed gets its new size only now: the origin goes back on centre.
    centerOn(QPointF(0, 0));
}

void SVMacAuthoringTransformView::wheelEvent(QWheelEvent *event)
{
    // The content never scrolls.
    event->ignore();
}

bool SVMacAuthoringTransformView::contentTakes(const QPointF &point) const
{
    const QWidget *carried = content();
    if (!carried || !m_proxy)
        return false;
    // The width handles first, then the text itself; the frame and the room around them take nothing.
    const QPointF inCarrier = m_proxy->mapFromScene(mapToScene(point.toPoint()));
    // childAt gives the deepest child, which for the text is the viewport inside the text edit, so
    // the walk climbs towards the carrier until it meets a handle or the text view.
    for (const QWidget *hit = carried->childAt(inCarrier.toPoint()); hit && hit != carried; hit = hit->parentWidget())
        if (dynamic_cast<const SVMacAuthoringTextControlPoint *>(hit) ||
            dynamic_cast<const SVMacAuthoringTextView *>(hit))
            return true;
    return false;
}

void SVMacAuthoringTransformView::mousePressEvent(QMouseEvent *event)
{
    beginPress(event, false);
}

void SVMacAuthoringTransformView::mouseDoubleClickEvent(QMouseEvent *event)
{
    beginPress(event, true);
}

void SVMacAuthoringTransformView::beginPress(QMouseEvent *event, bool doubleClick)
{
    // The whole interaction, up to the release, goes where its press went.
    m_passingOn = !contentTakes(event->position());
    if (m_passingOn)
        passOn(event);
    else if (doubleClick)
        QGraphicsView::mouseDoubleClickEvent(event);
    else
        QGraphicsView::mousePressEvent(event);
}

void SVMacAuthoringTransformView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_passingOn && event->buttons() != Qt::NoButton) {
        passOn(event);
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void SVMacAuthoringTransformView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_passingOn) {
        // With two buttons down, the first release leaves the other in buttons(), so the passing
        // on lasts until the last one is up. That last release is passed on as well.
        if (event->buttons() == Qt::NoButton)
            m_passingOn = false;
        passOn(event);
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void SVMacAuthoringTransformView::passOn(QMouseEvent *event)
{
    QWindow *beneath = m_viewBeneath;
    if (!beneath) {
        // Nothing beneath: dropped, never handed to the widgets around.
        event->accept();
        return;
    }
    const QPointF global = event->globalPosition();
    const QPointF local = beneath->mapFromGlobal(global);
    // The event is built anew because its position must be in the coordinates of the window
    // beneath. For a window the local and the scene position are the same. sendEvent returns after
    // delivery, so an event on the stack is enough.
    QMouseEvent moved(event->type(), local, local, global, event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    moved.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(beneath, &moved);
    event->accept();
}

// ---- Text view ----

SVMacAuthoringTextView::SVMacAuthoringTextView(QWidget *carrier) : QTextEdit(carrier)
{
    setObjectName(QStringLiteral("SVMacAuthoringTextView"));
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // Qt gives a document a margin of its own by default; the sizes in updateLayout count only the
    // inset, so it would leave the text too little room.
    document()->setDocumentMargin(0);
    // m_filling marks text loaded by setTextStorage. Without the check, a reload after an undo
    // would be reported to the handlers as if the user had typed it.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_filling && textDidChangeHandler)
            textDidChangeHandler();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!m_filling && selectionDidChangeHandler)
            selectionDidChangeHandler();
        // The selection is drawn by the view: every change shows at once.
        viewport()->update();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { restartInsertionPoint(); });
}

SVMacAuthoringTextView::~SVMacAuthoringTextView()
{
    // A retry waiting in performUndo captures this, so it must not outlive the view.
    platform::cancelAllDelayedPerforms(this);
}

void SVMacAuthoringTextView::setTextObject(const std::shared_ptr<SVTextObject> &textObject)
{
    m_textObject = textObject;
    setupObservers();
}

void SVMacAuthoringTextView::setupObservers()
{
    if (!m_textObject)
        return;
    const QPointer<SVMacAuthoringTextView> weakSelf = this;
    m_observers.push_back(m_textObject->objectWillChange().sink([weakSelf] {
        // Announced before the change: the view fits the new values on a later turn.
        platform::DispatchQueue::main().async([weakSelf] {
            if (weakSelf)
                weakSelf->updateLayout();
        });
    }));
}

void SVMacAuthoringTextView::setTextStorage(const SVAttributedString &text)
{
    m_filling = true;
    SVTextDocumentConverter::fill(*document(), text);
    // The filled document is set up for points; the view adds its own inset around it.
    document()->setDocumentMargin(0);
    m_filling = false;
}

SVAttributedString SVMacAuthoringTextView::textStorage() const
{
    return SVTextDocumentConverter::attributedString(*document());
}

bool SVMacAuthoringTextView::isTextStorageEmpty() const
{
    return document()->isEmpty();
}

void SVMacAuthoringTextView::forceTextLayout()
{
    // A text document is laid out lazily. Asking for the rectangle of each block makes the layout
    // work through the text to its end, so that positions read afterwards are current.
    if (auto *layout = document()->documentLayout())
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            layout->blockBoundingRect(block);
}

void SVMacAuthoringTextView::setTextContainerInset(const QSizeF &inset)
{
    // m_inset keeps the exact value, which updateLayout compares and calculates with, while the
    // margins are whole. An inset of 12.7 gives margins of 12, so the text has 1.4 points of width
    // to spare.
    m_inset = QSizeF(std::max(0.0, inset.width()), std::max(0.0, inset.height()));
    // Whole points, rounded down, so that the text never gets less room than the size that fits it.
    const int horizontal = int(std::floor(m_inset.width()));
    const int vertical = int(std::floor(m_inset.height()));
    setViewportMargins(horizontal, vertical, horizontal, vertical);
}

void SVMacAuthoringTextView::updateLayout()
{
    if (!m_textObject)
        return;
    const QSizeF inset = m_textObject->effectiveTextInset();
    QSizeF size = frameSize();
    if (inset != m_inset) {
        // The frame takes up the change on both sides, so the text keeps its width: an inset going
        // from 10 to 16 widens the frame by 12. This has to come before setTextContainerInset,
        // which overwrites m_inset.
        size += 2 * (inset - m_inset);
        setTextContainerInset(inset);
    }
    // Without a width of its own the text decides both sides of the frame. Written as a negation,
    // the test also sends a NaN width here.
    if (!(m_textObject->width() > 0)) {
        size = naturalSize();
    } else {
        QTextDocument *text = document();
        // A text with a width of its own keeps the frame's width, and only the height follows the
        // lines: a frame 300 wide with an inset of 10 wraps at 280.
        text->setTextWidth(size.width() - 2 * m_inset.width());
        size.setHeight(std::ceil(text->size().height()) + 2 * m_inset.height());
    }
    setFrameSize(size);
    update();
    viewport()->update();
}

QSizeF SVMacAuthoringTextView::naturalSize() const
{
    if (!m_textObject)
        return {};
    const double wrap = m_textObject->autoWrapWidth();
    const double width =
        SVTextRenderer::layoutWidth(m_textObject->width(), wrap > 0.0 ? std::optional(wrap) : std::nullopt);
    const QSizeF used = SVTextRenderer::exactLayoutSize(textStorage(), width);
    const QTextCharFormat typing = currentCharFormat();
    const double typingSize =
        typing.hasProperty(QTextFormat::FontPointSize) ? SVTextDocumentConverter::pointSize(typing) : 0.0;
    const double fontSize = typingSize > 0.0 ? typingSize : 48.0;
    const QSizeF inset = m_textObject->effectiveTextInset();
    // The lower limits keep a frame around a text that is empty or very short: at least 24 points
    // wide and one font size high, plus the inset. With a size of 48 and an inset of 10 that is 44
    // by 68.
    return {std::max(used.width(), 24.0) + 2 * inset.width(), std::max(used.height(), fontSize) + 2 * inset.height()};
}

std::vector<QRectF> SVMacAuthoringTextView::glyphRects(const std::vector<SVAttributedString::Range> &ranges) const
{
    // The rectangles are in the document's coordinates, without inset or scrolling, which callers
    // add. There is one for each character that has a laid out line; positions outside the text
    // are cut off, so an empty text gives an empty list.
    std::vector<QRectF> rects;
    QTextDocument *text = document();
    QAbstractTextDocumentLayout *layout = text->documentLayout();
    if (!layout)
        return rects;
    // The document's last paragraph end is no character of the text.
    const qsizetype length = text->characterCount() - 1;
    for (const SVAttributedString::Range &range : ranges) {
        const qsizetype first = std::max<qsizetype>(0, range.location);
        // For the text abc characterCount() is 4 and length 3, so a range {2, 5} ends at min(3, 7)
        // = 3 and covers one character. A negative length counts as 0.
        const qsizetype end = std::min(length, range.location + std::max<qsizetype>(0, range.length));
        for (qsizetype position = first; position < end; ++position) {
            const QTextBlock block = text->findBlock(int(position));
            if (!block.isValid())
                continue;
            const QPointF blockOrigin = layout->blockBoundingRect(block).topLeft();
            const QTextLayout *lines = block.layout();
            const int inBlock = int(position - block.position());
            const QTextLine line = lines ? lines->lineForTextPosition(inBlock) : QTextLine();
            if (!line.isValid())
                continue;
            const double left = line.cursorToX(inBlock);
            // A paragraph end is a glyph of no width at the end of its line.
            const bool paragraphEnd = inBlock >= block.length() - 1;
            // The length of a block includes its paragraph end: for abc it is 4, so index 3 is the
            // paragraph end.
            double right = paragraphEnd ? left : line.cursorToX(inBlock + 1);
            // The glyph before a line break: its right edge is the line's end.
            if (!paragraphEnd && inBlock + 1 >= line.textStart() + line.textLength() && right <= left)
                right = std::max(left, line.x() + line.naturalTextWidth());
            // In right-to-left text the next cursor position lies further left, so the two edges
            // are put in order. Lines are placed relative to their block, hence the shift by
            // blockOrigin.
            rects.push_back(
                QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).translated(blockOrigin));
        }
    }
    return rects;
}

QPointF SVMacAuthoringTextView::textOrigin() const
{
    // Where the document's (0, 0) lies in this view: a viewport at (12, 12), scrolled down by 5,
    // gives (12, 7).
    return QPointF(viewport()->geometry().topLeft()) -
           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRectF SVMacAuthoringTextView::insertionPointRect() const
{
    if (!m_textObject)
        return {};
    const double pixel = 1.0 / std::max(0.01, devicePixelRatioF());
    // Two device pixels, in layer points and rounded up. With a pixel ratio of 2 that is 1 at a
    // stage scale of 1, and 4 at a scale of 0.25.
    const double width = std::ceil(convertFromScreen(2.0 * pixel));
    QTextDocument *text = document();
    const qsizetype length = text->characterCount() - 1;
    const qsizetype location = std::max(0, textCursor().selectionStart());
    QRectF glyph;
    double x = 0.0;
    // A rectangle comes back only if a character or paragraph end follows the caret, which then
    // stands at its left edge.
    if (const auto at = glyphRects({{location, 1}}); !at.empty()) {
        glyph = at.front();
        x = glyph.left();
    } else if (location > 0 && location == length && text->findBlock(int(location)).position() == location) {
        // After a closing line break the caret stands at the start of the empty last line.
        const QTextBlock block = text->findBlock(int(location));
        // An empty block still has a line, and its height becomes the caret's. For one letter and
        // a line break the length is 2, and at location 2 the last block starts at 2 as well.
        const QTextLine line = block.layout() ? block.layout()->lineAt(0) : QTextLine();
        if (!line.isValid())
            return {};
        const QPointF blockOrigin = text->documentLayout()->blockBoundingRect(block).topLeft();
        glyph = QRectF(line.cursorToX(0), line.y(), 0.0, line.height()).translated(blockOrigin);
        x = glyph.left();
    } else {
        // At the end of the text the caret takes the right edge and height of the character before
        // it.
        const qsizetype before = location - 1 > 0 ? location - 1 : 0;
        const auto previous = glyphRects({{before, 1}});
        if (previous.empty())
            return {};
        glyph = previous.front();
        x = glyph.right();
    }
    const QPointF origin = textOrigin();
    return {origin.x() + x - width / 2, origin.y() + glyph.top(), width, glyph.height()};
}

QColor SVMacAuthoringTextView::selectionColor() const
{
    QColor colour = palette().color(QPalette::Active, QPalette::Highlight).toRgb();
    if (!colour.isValid())
        colour = QColor::fromRgbF(40.0f / 255.0f, 140.0f / 255.0f, 240.0f / 255.0f);
    colour.setAlphaF(float(selectionAlpha));
    return colour;
}

bool SVMacAuthoringTextView::event(QEvent *event)
{
    // The view's own area (beyond the text, the inset): the text object's background shape.
    if (event->type() == QEvent::Paint) {
        if (m_textObject) {
            QPainter painter(this);
            drawBackground(painter);
        }
        // The event counts as handled, so the base draws no frame of its own. Paint events of the
        // viewport do not come this way; they reach paintEvent.
        return true;
    }
    return QTextEdit::event(event);
}

void SVMacAuthoringTextView::paintEvent(QPaintEvent *event)
{
    // The widget's own drawing (its selection colour and caret) is never used.
    if (!m_textObject)
        return;
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    // In the viewport the text's origin is the scroll offset (none while it fits).
    const QPointF origin = -QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The order sets what covers what: the selection lies under the glyphs and the caret on top.
    // The caret needs no origin, as insertionPointRect already takes the scrolling into account.
    drawSelection(painter, origin);
    drawTextGlyphs(painter, origin);
    drawInsertionPoint(painter);
}

void SVMacAuthoringTextView::drawBackground(QPainter &painter) const
{
    const auto handler = m_textObject ? m_textObject->drawBackgroundHandler() : nullptr;
    if (!handler)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are drawn with y growing upwards.
    painter.translate(0, height());
    // The flip is about the view's height: at a height of 40, a y of 10 in the shape lands at 30.
    painter.scale(1, -1);
    handler(painter, QRectF(rect()), 1.0);
    painter.restore();
}

void SVMacAuthoringTextView::drawSelection(QPainter &painter, const QPointF &origin) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor colour = selectionColor();
    // The small outset makes neighbouring rectangles overlap, so antialiased edges leave no gap
    // between glyphs. It also gives a paragraph end, whose width is 0, a sliver of 0.1.
    for (const QRectF &rect : glyphRects({{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}}))
        painter.fillRect(
            rect.translated(origin).adjusted(-selectionOutset, -selectionOutset, selectionOutset, selectionOutset),
            colour);
    painter.restore();
}

void SVMacAuthoringTextView::drawTextGlyphs(QPainter &painter, const QPointF &origin) const
{
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    if (!layout)
        return;
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // A position of -1 draws no caret, and the context carries no selections, so the layout adds
    // the text and nothing that the view draws itself.
    context.cursorPosition = -1;
    context.clip = QRectF(painter.clipBoundingRect()).translated(-origin);
    layout->draw(&painter, context);
    painter.restore();
}

void SVMacAuthoringTextView::drawInsertionPoint(QPainter &painter) const
{
    // Drawn while the view holds its window's keyboard focus (the window itself may be in the background).
    const QWidget *top = window();
    if (!m_insertionPointOn || !top || top->focusWidget() != this || textCursor().hasSelection())
        return;
    const QRectF caret = insertionPointRect().translated(-QPointF(viewport()->geometry().topLeft()));
    if (caret.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // White with a black edge: seen on any background.
    painter.fillRect(caret.adjusted(-0.5, 0, 0.5, 0), Qt::black);
    painter.fillRect(caret, Qt::white);
    painter.restore();
}

void SVMacAuthoringTextView::restartInsertionPoint()
{
    const int flash = QApplication::cursorFlashTime();
    m_insertionPointOn = true;
    // The flash time covers a whole cycle, so the timer runs at half of it: 1000 ms gives 500 ms
    // on and 500 ms off. With a flash time of 0, or without focus, the timer stops and the caret
    // stays on.
    if (flash > 0 && hasFocus())
        m_insertionPointTimer.start(flash / 2, this);
    else
        m_insertionPointTimer.stop();
    viewport()->update();
}

void SVMacAuthoringTextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_insertionPointTimer.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_insertionPointOn = !m_insertionPointOn;
    // The caret's rectangle with its black edge, and a point around it for the edge's antialiasing.
    const QRectF caret = insertionPointRect().translated(-QPointF(viewport()->geometry().topLeft()));
    viewport()->update(caret.adjusted(-1.5, -1, 1.5, 1).toAlignedRect());
}

void SVMacAuthoringTextView::undo(QObject *sender)
{
    performUndo(true, sender);
}

void SVMacAuthoringTextView::redo(QObject *sender)
{
    performUndo(false, sender);
}

void SVMacAuthoringTextView::performUndo(bool undoing, QObject *sender)
{
    const auto document = m_textObject ? m_textObject->document() : nullptr;
    platform::UndoManager *undoManager = document ? document->undoManager() : nullptr;
    if (!undoManager)
        return;
    const QString action = undoing ? QStringLiteral("undo(_:)") : QStringLiteral("redo(_:)");
    const int level = undoManager->groupingLevel();
    // While a group is open the request is put off by 100 ms at a time. After maxRetryCount delays
    // it is dropped and the count goes back to 0, so that the next request has all its tries
    // again.
    if (level != 0) {
        platform::logGeneral().error(QStringLiteral("SVMacAuthoringTextView.%1 ERROR: an undo group is still open, "
                                                    "grouping level %2")
                                         .arg(action)
                                         .arg(level));
        if (m_undoRetryCount >= maxRetryCount) {
            m_undoRetryCount = 0;
            return;
        }
        ++m_undoRetryCount;
        // The sender may be gone when the retry runs, so it is held weakly. Capturing this is
        // enough for the view, because the destructor cancels waiting calls.
        const QPointer<QObject> from = sender;
        platform::performAfterDelay(this, undoRetryDelay, [this, undoing, from] { performUndo(undoing, from); });
        return;
    }
    if (willUndoOrRedoHandler)
        willUndoOrRedoHandler();
    try {
        undoing ? undoManager->undo() : undoManager->redo();
    } catch (const platform::UndoManagerError &error) {
        platform::logGeneral().error(
            QStringLiteral("SVMacAuthoringTextView.%1 ERROR: %2").arg(action, QString::fromUtf8(error.what())));
    }
    // Runs after a failed undo too, so the widget shows what the text object holds either way.
    updateTextView();
    m_undoRetryCount = 0;
}

void SVMacAuthoringTextView::updateTextView()
{
    const auto text = m_textObject ? m_textObject->text() : std::nullopt;
    if (!text)
        return;
    const auto document = m_textObject->document();
    platform::UndoManager *undoManager = document ? document->undoManager() : nullptr;
    // Read before the fill, which replaces the text the cursor stands in.
    const int position = textCursor().position();
    const auto fill = [&] { setTextStorage(*text); };
    // Loading the text back must not become an undo step itself.
    if (undoManager)
        undoManager->makeChangesWithoutUndoRegistration(fill);
    else
        fill();
    QTextCursor cursor(this->document());
    // The restored text may be shorter: a caret at 10 in a text that now has 4 characters goes to
    // 4, as characterCount() is 5 there.
    cursor.setPosition(std::clamp(position, 0, this->document()->characterCount() - 1));
    setTextCursor(cursor);
    forceTextLayout();
    updateLayout();
    if (didReloadTextHandler)
        didReloadTextHandler();
}

void SVMacAuthoringTextView::setFrameOrigin(const QPointF &origin)
{
    if (!isFinite(origin)) {
        platform::logGeneral().error(
            QStringLiteral("SVMacAuthoringTextView.setFrameOrigin(_:) ERROR: invalid origin ") +
            pairText(origin.x(), origin.y()));
        return;
    }
    // Centred on the carrier's origin whatever was asked.
    resizeSubviews();
}

void SVMacAuthoringTextView::setFrameSize(const QSizeF &size)
{
    if (!isFinite(size)) {
        platform::logGeneral().error(QStringLiteral("SVMacAuthoringTextView.setFrameSize(_:) ERROR: invalid size ") +
                                     pairText(size.width(), size.height()));
        return;
    }
    const QSize whole(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    // A new size leads to resizeSubviews through resizeEvent. At the same size no such event
    // comes, yet the stage's scale may have changed the margin and the handles, so it is called
    // directly.
    if (whole != this->size())
        resize(whole);
    else
        resizeSubviews();
}

void SVMacAuthoringTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    resizeSubviews();
}

void SVMacAuthoringTextView::resizeSubviews()
{
    QWidget *carrier = parentWidget();
    if (!carrier)
        return;
    const double margin = carrierMargin(*this);
    const int whole = int(margin);
    if (pos() != QPoint(whole, whole))
        move(whole, whole);
    const QSize carrierSize(width() + 2 * whole, height() + 2 * whole);
    if (carrier->size() != carrierSize)
        carrier->resize(carrierSize);
    const QRectF bounds(geometry());
    const double handle = convertFromScreen(8.5);
    // A copy: raising a handle reorders the children.
    const QObjectList children = carrier->children();
    for (QObject *child : children) {
        if (auto *frame = dynamic_cast<SVMacAuthoringTextFrameView *>(child)) {
            frame->setGeometry(bounds.adjusted(-2, -2, 2, 2).toAlignedRect());
        } else if (auto *point = dynamic_cast<SVMacAuthoringTextControlPoint *>(child)) {
            const QPointF anchor = point->superviewAnchor();
            // The anchor is a fraction of the text's bounds: (1, 0.5) puts the handle's centre on
            // the middle of the right edge.
            const QPointF centre(bounds.left() + anchor.x() * bounds.width(),
                                 bounds.top() + anchor.y() * bounds.height());
            point->setGeometry(
                QRectF(centre.x() - handle / 2, centre.y() - handle / 2, handle, handle).toAlignedRect());
            point->raise();
        }
    }
    // Comes last because updatePlacement reads the text's position and the carrier's final size.
    if (auto *transform = transformView())
        transform->updatePlacement();
}

SVMacAuthoringTextView *SVMacAuthoringTextView::of(const QWidget *carrier)
{
    const auto views = subviewsOf<SVMacAuthoringTextView>(carrier);
    return views.empty() ? nullptr : views.front();
}

SVMacAuthoringTransformView *SVMacAuthoringTextView::transformView() const
{
    const QWidget *carrier = parentWidget();
    // Looked up through the carrier's proxy and scene on each call. The result is null until the
    // carrier is embedded in a transform view; convertFromScreen then returns lengths unchanged
    // and resizeSubviews skips the placement.
    const QGraphicsProxyWidget *proxy = carrier ? carrier->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene())
        return nullptr;
    for (QGraphicsView *view : proxy->scene()->views())
        if (auto *transform = dynamic_cast<SVMacAuthoringTransformView *>(view))
            return transform;
    return nullptr;
}

void SVMacAuthoringTextView::takeKeyboardFocus()
{
    // Keys reach an embedded widget through the graphics view, so that view takes the focus first,
    // and then the text takes it within the scene.
    if (SVMacAuthoringTransformView *transform = transformView())
        transform->setFocus(Qt::OtherFocusReason);
    setFocus(Qt::OtherFocusReason);
}

bool SVMacAuthoringTextView::isReachedThrough(const QObject *widget) const
{
    // Focus may be reported on the graphics view or the carrier instead of the text, so both count
    // as this view. The null check matters: without a carrier or transform view, a null widget
    // would compare equal to them.
    return widget && (widget == this || widget == parentWidget() || widget == transformView());
}

double SVMacAuthoringTextView::convertFromScreen(double length) const
{
    const auto *transform = transformView();
    return transform ? transform->convertFromScreen(length) : length;
}

std::shared_ptr<SVSlideshowTextView> SVMacAuthoringTextView::formattingView()
{
    if (!m_formattingView)
        m_formattingView = std::make_shared<FormattingView>(this);
    return m_formattingView;
}

void SVMacAuthoringTextView::keyPressEvent(QKeyEvent *event)
{
    // Only Enter on the keypad ends the editing; the main key is Qt::Key_Return and goes on to the
    // base, which breaks the line.
    if ((event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        if (endEditingHandler)
            endEditingHandler();
        return;
    }
    // The widget's own undo is off: the keys undo the document.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        event->matches(QKeySequence::Undo) ? undo(this) : redo(this);
        return;
    }
    QTextEdit::keyPressEvent(event);
    restartInsertionPoint();
}

void SVMacAuthoringTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    restartInsertionPoint();
}

void SVMacAuthoringTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Only the blinking stops. m_insertionPointOn keeps its value, so the caret may stay visible
    // while the window still names this view as its focus widget.
    m_insertionPointTimer.stop();
    viewport()->update();
    // The event's reason is not looked at, so switching windows or opening a popup calls the
    // handler as well.
    if (didEndEditingHandler)
        didEndEditingHandler();
}
