#pragma once

#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

class SVMacStoryboardPlayheadView;
class SVMacStoryboardSlideView;

// One slide's text in a label track: not editable, centred unless told otherwise, clipped to its frame. Its
// intrinsic size is the size of its text, measured when the text changes.
class SVMacStoryboardLabel : public QGraphicsObject, public HVInstanceInfoMixin {
public:
    explicit SVMacStoryboardLabel(QGraphicsItem *parent = nullptr);

    QString stringValue() const { return m_text; }
    // A different text also measures the label anew; the same text again changes nothing.
    void setStringValue(const QString &text);
    // (0, 0) until the first text change.
    QSizeF intrinsicContentSize() const { return m_cachedIntrinsicContentSize; }
    // Qt::AlignLeft, Qt::AlignHCenter (the default) or Qt::AlignRight; any other value is not placed.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    QFont font() const;
    QPointer<SVMacStoryboardSlideView> owningSlideView;

    // White on the dark appearance, black on the light one.
    QColor textColor() const { return m_textColor; }
    void viewDidChangeEffectiveAppearance(bool dark);

    // In the track's coordinates.
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_text;
    QSizeF m_cachedIntrinsicContentSize{0.0, 0.0};
    QSizeF m_size;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    double m_fontSize = 11.0;
    QColor m_textColor = Qt::white;
};

// A thin strip above or below the slides that carries one label per slide and, at the top, the playhead's
// triangle. It places each label over its slide, narrows labels that would run into their right-hand
// neighbour, and fades one edge into the storyboard's background. It takes no clicks itself: they go to
// the reroute item's hit test, or through to what lies below.
class SVMacStoryboardLabelTrack : public QGraphicsObject {
public:
    // Which edge carries the opaque end of the gradient.
    enum class Style { none, top, bottom };
    // The object names of the storyboard's two tracks, above and below the slides.
    static inline const QString topIdentifier = QStringLiteral("SVMacAuthoringDocument.storyboard.labels.top");
    static inline const QString bottomIdentifier = QStringLiteral("SVMacAuthoringDocument.storyboard.labels.bottom");

    explicit SVMacStoryboardLabelTrack(QGraphicsItem *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    // The storyboard's background: white 0.23 on the dark appearance, white 0.86 on the light one.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void viewDidChangeEffectiveAppearance(bool dark);

    // Puts the label over the slide: 4 points in from its left edge (centred labels as wide as the slide
    // less 8), or 4 points in from its right edge; the track's height less 2. A missing label, or a slide
    // view outside any scene, stays where it is.
    void updateFrame(SVMacStoryboardLabel *label, SVMacStoryboardSlideView *slideView);
    // Hides the labels that are fully transparent and cuts each opaque label off where its right-hand
    // neighbour begins; half-faded labels take no part.
    void hideOverlappingLabels();
    // Centres the playhead's triangle on its line, touching the track's bottom edge.
    void updateFrame(SVMacStoryboardPlayheadView *playheadView);

    QGraphicsItem *rerouteHitTestView() const { return m_reroute; }
    void setRerouteHitTestView(QGraphicsObject *view) { m_reroute = view; }
    // The point in the coordinates of the track's parent. With a reroute item, the topmost child of it (or
    // the item itself) under the point; otherwise the track's own topmost visible child there, or the
    // track, or none outside it.
    QGraphicsItem *hitTest(const QPointF &point) const;
    // Always the track's own answer.
    QGraphicsItem *originalHitTest(const QPointF &point) const;

    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    static QGraphicsItem *topmostAt(const QGraphicsItem &item, const QPointF &point);

    Style m_style = Style::none;
    QColor m_color = QColor::fromRgbF(0.23f, 0.23f, 0.23f, 1.0f);
    QPointer<QGraphicsObject> m_reroute;
    QSizeF m_size;
};
