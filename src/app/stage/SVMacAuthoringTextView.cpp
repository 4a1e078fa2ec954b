#include "SVMacAuthoringTextView.h"

#include "SVMacAuthoringTextControlPoint.h"
#include "SVMacAuthoringTextFrameView.h"

#include "SVSlideshowTextDocumentView.h"
#include "layers/SVTextObject.h"
#include "text/SVTextDocumentConverter.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

namespace {

// Room around the text view for the frame and the halves of the handles that stick out.
double carrierMargin(const SVMacAuthoringTextView &view)
{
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
        pull();
        SVSlideshowTextDocumentView::editTextStorage(edit);
        push();
    }
    SVAttributedString::Range selectedRange() const override
    {
        if (!m_view)
            return {};
        const QTextCursor cursor = m_view->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    SVTextAttributes typingAttributes() const override
    {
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
    if (std::isfinite(origin.x()) && std::isfinite(origin.y()))
        m_origin = origin;
    if (std::isfinite(scale) && scale > 0)
        m_scale = scale;
    if (std::isfinite(rotation))
        m_rotation = rotation;
    updatePlacement();
}

double SVMacAuthoringTransformView::convertFromScreen(double length) const
{
    return length / m_scale;
}

QPointF SVMacAuthoringTransformView::layerPointFromGlobal(const QPointF &globalPoint) const
{
    // Through the placement rather than the widgets: it holds also while the view is not shown.
    const QPointF local = parentWidget() ? parentWidget()->mapFromGlobal(globalPoint) : globalPoint;
    QTransform placement;
    placement.translate(m_origin.x(), m_origin.y());
    placement.rotate(-m_rotation);
    placement.scale(m_scale, m_scale);
    return placement.inverted().map(local);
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
    m_proxy->setPos(-centre);
    const QRectF sceneRect = m_proxy->mapRectToScene(QRectF(carried->rect()));
    scene()->setSceneRect(sceneRect);
    const QRectF box = transform.mapRect(sceneRect);
    // Centred on the origin, so that the scene's origin falls on it.
    const double halfWidth = std::ceil(std::max(std::abs(box.left()), std::abs(box.right()))) + 1;
    const double halfHeight = std::ceil(std::max(std::abs(box.top()), std::abs(box.bottom()))) + 1;
    setGeometry(
        QRectF(m_origin.x() - halfWidth, m_origin.y() - halfHeight, 2 * halfWidth, 2 * halfHeight).toAlignedRect());
    centerOn(QPointF(0, 0));
}

void SVMacAuthoringTransformView::wheelEvent(QWheelEvent *event)
{
    // The content never scrolls.
    event->ignore();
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
    document()->setDocumentMargin(0);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_filling && textDidChangeHandler)
            textDidChangeHandler();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!m_filling && selectionDidChangeHandler)
            selectionDidChangeHandler();
    });
}

SVMacAuthoringTextView::~SVMacAuthoringTextView() = default;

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
    if (auto *layout = document()->documentLayout())
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            layout->blockBoundingRect(block);
}

void SVMacAuthoringTextView::setTextContainerInset(const QSizeF &inset)
{
    m_inset = QSizeF(std::max(0.0, inset.width()), std::max(0.0, inset.height()));
    setViewportMargins(int(std::round(m_inset.width())), int(std::round(m_inset.height())),
                       int(std::round(m_inset.width())), int(std::round(m_inset.height())));
}

void SVMacAuthoringTextView::updateLayout()
{
    if (!m_textObject)
        return;
    const QSizeF inset = m_textObject->effectiveTextInset();
    QSizeF size = frameSize();
    if (inset != m_inset) {
        size += 2 * (inset - m_inset);
        setTextContainerInset(inset);
    }
    QTextDocument *text = document();
    if (!(m_textObject->width() > 0)) {
        // The natural size: the widest line, unwrapped.
        text->setTextWidth(-1);
        const QSizeF natural = text->size();
        size = QSizeF(std::ceil(natural.width()) + 2 * m_inset.width() + 2,
                      std::ceil(natural.height()) + 2 * m_inset.height());
    } else {
        text->setTextWidth(size.width() - 2 * m_inset.width());
        size.setHeight(std::ceil(text->size().height()) + 2 * m_inset.height());
    }
    setFrameSize(size);
}

void SVMacAuthoringTextView::setFrameSize(const QSizeF &size)
{
    const QSize whole(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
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
            const QPointF centre(bounds.left() + anchor.x() * bounds.width(),
                                 bounds.top() + anchor.y() * bounds.height());
            point->setGeometry(
                QRectF(centre.x() - handle / 2, centre.y() - handle / 2, handle, handle).toAlignedRect());
            point->raise();
        }
    }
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
    const QGraphicsProxyWidget *proxy = carrier ? carrier->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene())
        return nullptr;
    for (QGraphicsView *view : proxy->scene()->views())
        if (auto *transform = dynamic_cast<SVMacAuthoringTransformView *>(view))
            return transform;
    return nullptr;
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
    if ((event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        if (endEditingHandler)
            endEditingHandler();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void SVMacAuthoringTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (didEndEditingHandler)
        didEndEditingHandler();
}
