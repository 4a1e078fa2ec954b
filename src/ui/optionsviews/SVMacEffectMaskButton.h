#pragma once

#include "SVAppearance.h"
#include "SVMaskPresets.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <functional>

// The mask effect's shape button: a stage outline with the masked region drawn inside it, placed by its
// alignment and sized by fractions of the stage. Pressing it runs the action.
class SVMacEffectMaskButton : public QAbstractButton {
public:
    using Alignment = SVMaskPictureAlignment;

    SVMacEffectMaskButton(Alignment alignment, double width, double height, std::function<void()> action,
                          QWidget *parent = nullptr);

    Alignment alignment() const { return m_alignment; }
    double regionWidth() const { return m_width; }
    double regionHeight() const { return m_height; }
    // The region within a stage rectangle.
    QRectF region(const QRectF &stage) const;

    // The button drawn into an image for a menu item. A template image is black on transparent, so that the
    // menu can tint it; otherwise it takes the colours of the scheme.
    QImage renderImage(SVAppearance::ColorScheme colorScheme, bool isTemplate) const;
    // The template picture of a ready-made mask, as its menu items show it.
    static QIcon presetPicture(const SVMaskPreset &preset, SVAppearance::ColorScheme colorScheme);

    QSize sizeHint() const override { return {32, 20}; }
    // In a narrow pane the row of buttons shares out what there is.
    QSize minimumSizeHint() const override { return {14, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &painter, const QRectF &bounds, const QColor &ink) const;

    Alignment m_alignment;
    double m_width;
    double m_height;
    std::function<void()> m_action;
};
