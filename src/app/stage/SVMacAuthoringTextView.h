#pragma once

#include "SVSlideshowTextView.h"

#include <QGraphicsView>
#include <QPointer>
#include <QSizeF>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

class QGraphicsProxyWidget;
class SVMacAuthoringTextView;
class SVTextObject;

// Carries the in-place text editor over a layer with the layer's placement: its origin lies on the layer
// centre, one unit of its content is one unit of the layer (scaled by the layer's zoom and the stage's
// scale), and it turns with the layer. Its own size is the box around the turned content, so that the stage
// keeps every press outside it; presses on the box but off the content reach nothing.
class SVMacAuthoringTransformView : public QGraphicsView {
public:
    explicit SVMacAuthoringTransformView(QWidget *parent);

    // Taken over; centred on the origin.
    void setContent(QWidget *content);
    QWidget *content() const;

    // `origin` in the parent's coordinates, `scale` in view points per layer unit, `rotation` in degrees
    // counter-clockwise. A scale that is not positive or not finite is ignored.
    void setPlacement(const QPointF &origin, double scale, double rotation);
    QPointF origin() const { return m_origin; }
    double scale() const { return m_scale; }
    double rotation() const { return m_rotation; }

    // A length of the window in layer units.
    double convertFromScreen(double length) const;
    // A point on the screen in layer units, the origin at the layer centre and y down.
    QPointF layerPointFromGlobal(const QPointF &globalPoint) const;

    // Fits the box to the content after the content changed size.
    void updatePlacement();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QGraphicsProxyWidget *m_proxy = nullptr;
    QPointF m_origin;
    double m_scale = 1.0;
    double m_rotation = 0.0;
};

// The text widget of in-place editing. It edits a copy of its text object's text; the owner writes the text
// back. The widget's own undo is off: the document's undo manager records the written text. The frame and
// the two width handles lie beside the view, in its parent (the carrier inside the transform view), which
// the view lays out around itself.
class SVMacAuthoringTextView : public QTextEdit {
public:
    explicit SVMacAuthoringTextView(QWidget *carrier);
    ~SVMacAuthoringTextView() override;

    const std::shared_ptr<SVTextObject> &textObject() const { return m_textObject; }
    void setTextObject(const std::shared_ptr<SVTextObject> &textObject) { m_textObject = textObject; }

    // The Enter key of the numeric keypad ends editing; the other newline keys break the line.
    std::function<void()> endEditingHandler;
    // The text changed by typing or by an insertion.
    std::function<void()> textDidChangeHandler;
    std::function<void()> selectionDidChangeHandler;
    // The view lost the keyboard focus.
    std::function<void()> didEndEditingHandler;

    // Fills the view with the text, as no change of the user's.
    void setTextStorage(const SVAttributedString &text);
    SVAttributedString textStorage() const;
    bool isTextStorageEmpty() const;

    // Lays the whole text out at once.
    void forceTextLayout();
    // Fits the view to its text object: the text's natural size without a fixed width, the fixed width
    // (plus the insets) otherwise; the insets follow the text object's.
    void updateLayout();
    // Sets the size in layer units and re-fits the carrier.
    void setFrameSize(const QSizeF &size);
    QSizeF frameSize() const { return size(); }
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
    // A length of the window in the view's units.
    double convertFromScreen(double length) const;

    // The form the text formatting controls act on; it follows the view's own selection.
    std::shared_ptr<SVSlideshowTextView> formattingView();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<SVTextObject> m_textObject;
    QSizeF m_inset;
    bool m_filling = false;
    std::shared_ptr<SVSlideshowTextView> m_formattingView;
};
