#pragma once

#include <QRectF>
#include <QWidget>

// The thin rule between the groups of the options column and of the map and route views: one point high,
// in the primary foreground colour at a quarter opacity, reaching 20 points beyond each side of the width it
// is given (the column clips what lies outside it).
class SVMacOptionsDivider : public QWidget {
public:
    static constexpr double overhang = 20;
    static constexpr double opacity = 0.25;

    explicit SVMacOptionsDivider(QWidget *parent = nullptr);

    // The rule within the space offered to it.
    static QRectF ruleRect(const QRectF &offered);

    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
