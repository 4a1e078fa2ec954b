#pragma once

#include "SVSlideshowTextView.h"

#include "platform/foundation/Cancellable.h"

#include <QBasicTimer>
#include <QColor>
#include <QGraphicsView>
#include <QPointer>
#include <QSizeF>
#include <QTextEdit>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

class QGraphicsProxyWidget;

class SVMacAuthoringTextView;
class SVTextObject;

// Carries the in-place text editor over a layer with the layer's placement: its origin lies on the layer
// centre, one unit of its content is one unit of the layer (scaled by the layer's zoom and the stage's
// scale), and it turns with the layer. Its own size is the box around the turned content, so that the stage
// keeps every press outside it; presses on the box that the content does not take go on to the view beneath.
class SVMacAuthoringTransformView : public QGraphicsView {
public:
    explicit SVMacAuthoringTransformView(QWidget *parent);

    // The window that gets the presses the content does not take (the stage); none drops them.
    void setViewBeneath(QWindow *view) { m_viewBeneath = view; }
    QWindow *viewBeneath() const { return m_viewBeneath; }

    // Taken over; centred on the origin.
    void setContent(QWidget *content);
    QWidget *content() const;

    // `origin` in the parent's coordinates, `scale` in view points per layer unit, `rotation` in degrees
    // counter-clockwise. A scale that is not positive or not finite is ignored.
    void setPlacement(const QPointF &origin, double scale, double rotation);
    QPointF origin() const { return m_origin; }
    double scale() const { return m_scale; }
    double rotation() const { return m_rotation; }

    // The placement one part at a time, as the stage writes it: the origin, then the scale, then the
    // rotation. The frame origin is the origin; the bounds scale is the scale (view points per layer unit,
    // the ratio of the frame's width to the bounds' width), and a scale that is 0, negative or not finite
    // is ignored, so that it always reads positive.
    QPointF frameOrigin() const { return m_origin; }
    void setFrameOrigin(const QPointF &origin);
    double boundsScale() const { return m_scale; }
    void setBoundsScale(double scale);
    void setBoundsRotation(double rotation);

    // A length of the window in layer units; never negative.
    double convertFromScreen(double length) const;
    // A point on the screen in layer units, the origin at the layer centre and y down.
    QPointF layerPointFromGlobal(const QPointF &globalPoint) const;

    // Fits the box to the content after the content changed size.
    void updatePlacement();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // From layer units to the parent's coordinates.
    QTransform placement() const;
    // Whether a press at the point (in the viewport) is the content's: on a width handle or on the text.
    bool contentTakes(const QPointF &point) const;
    // A press or a double click: the content's through the view's own handling, else passed on.
    void beginPress(QMouseEvent *event, bool doubleClick);
    // Hands a press the content left to the view beneath, with its place on the screen kept.
    void passOn(QMouseEvent *event);

    QPointer<QWindow> m_viewBeneath;
    // Set from a press that went beneath until its release, so that the whole interaction goes there.
    bool m_passingOn = false;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QPointF m_origin;
    double m_scale = 1.0;
    double m_rotation = 0.0;
};

// The text widget of in-place editing. It edits a copy of its text object's text; the owner writes the text
// back. The widget's own undo is off: undo and redo go to the document's undo manager, which records the
// written text. It draws the text object's background shape, the text, its own selection and its own caret.
// The frame and the two width handles lie beside the view, in its parent (the carrier inside the transform
// view), which the view lays out around itself.
class SVMacAuthoringTextView : public QTextEdit {
public:
    explicit SVMacAuthoringTextView(QWidget *carrier);
    ~SVMacAuthoringTextView() override;

    const std::shared_ptr<SVTextObject> &textObject() const { return m_textObject; }
    // Every change of the text object refits the view a turn later (observers of earlier objects stay).
    void setTextObject(const std::shared_ptr<SVTextObject> &textObject);

    // The Enter key of the numeric keypad ends editing; the other newline keys break the line.
    std::function<void()> endEditingHandler;
    // The text changed by typing or by an insertion.
    std::function<void()> textDidChangeHandler;
    std::function<void()> selectionDidChangeHandler;
    // The view lost the keyboard focus.
    std::function<void()> didEndEditingHandler;
    // Before undo or redo acts: the owner writes typing not yet written, so that undo takes it back.
    std::function<void()> willUndoOrRedoHandler;
    // After undo or redo filled the view anew from the text object.
    std::function<void()> didReloadTextHandler;

    // Fills the view with the text, as no change of the user's.
    void setTextStorage(const SVAttributedString &text);
    SVAttributedString textStorage() const;
    bool isTextStorageEmpty() const;

    // Lays the whole text out at once.
    void forceTextLayout();
    // Fits the view to its text object: the text's natural size without a fixed width, the fixed width
    // (plus the insets) otherwise; the insets follow the text object's.
    void updateLayout();
    // The size that fits the text: laid out at the text object's width (its wrap width when the width is
    // automatic), at least 24 wide and as high as the typing font's size (48 without a font), plus twice
    // the inset on each axis. Zero without a text object.
    QSizeF naturalSize() const;
    // The bounding rectangle of each glyph of the ranges, in the coordinates of the laid-out text.
    std::vector<QRectF> glyphRects(const std::vector<SVAttributedString::Range> &ranges) const;
    // The caret in the view's coordinates: two backing pixels wide, on the left edge of the character at
    // the caret, or on the right edge of the last one at the end. Zero without a text object or a character.
    QRectF insertionPointRect() const;
    // The colour of the view's own selection: the palette's highlight at alpha 0.75.
    QColor selectionColor() const;
    // Whether the caret is shown in this phase of its blinking.
    bool isInsertionPointOn() const { return m_insertionPointOn; }

    // Sets the size in layer units and re-fits the carrier. A size that is not finite is refused (logged,
    // nothing changed).
    void setFrameSize(const QSizeF &size);
    QSizeF frameSize() const { return size(); }
    // The view stays centred on the carrier's origin: an origin only re-centres it. One that is not finite
    // is refused (logged, nothing changed).
    void setFrameOrigin(const QPointF &origin);
    QSizeF textContainerInset() const { return m_inset; }
    void setTextContainerInset(const QSizeF &inset);

    // Places the frame views and the width handles of the carrier around the view and fits the carrier.
    void resizeSubviews();
    // The text view a carrier holds, none for another widget. (Without meta-objects of their own the
    // editor's widgets are told apart by their C++ types.)
    static SVMacAuthoringTextView *of(const QWidget *carrier);
    // The frame views and handles of the carrier, in the same way.
    template <class View> static std::vector<View *> subviewsOf(const QWidget *carrier)
    {
        std::vector<View *> views;
        if (carrier)
            for (QObject *child : carrier->children())
                if (auto *view = dynamic_cast<View *>(child))
                    views.push_back(view);
        return views;
    }
    // The transform view carrying the view, none before it is carried.
    SVMacAuthoringTransformView *transformView() const;
    // The keys reach the text through the transform view that carries it: both take the keyboard focus.
    void takeKeyboardFocus();
    // Whether keys sent to the widget reach this view: it is the view itself, its carrier or its transform
    // view.
    bool isReachedThrough(const QObject *widget) const;
    // A length of the window in the view's units.
    double convertFromScreen(double length) const;

    // The form the text formatting controls act on; it follows the view's own selection.
    std::shared_ptr<SVSlideshowTextView> formattingView();

    // Undo and redo of the document. While an undo group is still open the action is tried again 0.1
    // seconds later, at most `maxRetryCount` times in a row; then it is dropped. `sender` is the control
    // that asked, kept for the retries.
    void undo(QObject *sender = nullptr);
    void redo(QObject *sender = nullptr);
    static constexpr int maxRetryCount = 10;
    int undoRetryCount() const { return m_undoRetryCount; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupObservers();
    void drawBackground(QPainter &painter) const;
    void drawSelection(QPainter &painter, const QPointF &origin) const;
    void drawTextGlyphs(QPainter &painter, const QPointF &origin) const;
    void drawInsertionPoint(QPainter &painter) const;
    // Where the laid-out text's origin lies in the view.
    QPointF textOrigin() const;
    // Shows the caret again and starts its blinking anew (after a move or typing).
    void restartInsertionPoint();
    void performUndo(bool undoing, QObject *sender);
    // Fills the view with the text object's text, without undo registration, and refits it.
    void updateTextView();

    std::shared_ptr<SVTextObject> m_textObject;
    std::vector<platform::Cancellable> m_observers;
    QSizeF m_inset;
    bool m_filling = false;
    int m_undoRetryCount = 0;
    bool m_insertionPointOn = true;
    QBasicTimer m_insertionPointTimer;
    std::shared_ptr<SVSlideshowTextView> m_formattingView;
};
