#pragma once

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

// The paragraph alignment of the selected texts as a strip of four equal buttons (left, centred, right,
// justified) over the set of alignment values of the selection: every alignment present is drawn selected,
// so a mixed selection lights several buttons and an empty one none. A click on a button sets its alignment
// on every selected text, as one undo step named after the section.
class SVTextAlignmentView : public QWidget {
public:
    using Values = std::vector<qint64>;

    struct Item {
        const char *imageName;
        qint64 value;
    };
    // In display order, with the text layer's alignment codes.
    static constexpr Item items[] = {
        {"text.alignleft", 0}, {"text.aligncenter", 2}, {"text.alignright", 1}, {"text.justify", 3}};

    static constexpr double defaultHeight = 16;
    static constexpr double cornerRadius = 3;
    static constexpr double outlineWidth = 1;
    static constexpr double iconOpacity = 0.7;
    static constexpr double disabledOpacity = 0.33;
    static constexpr int horizontalPadding = 1;
    static constexpr int firstBaseline = 12;

    explicit SVTextAlignmentView(platform::Binding<Values> values, double height = defaultHeight,
                                 QWidget *parent = nullptr);

    double stripHeight() const { return m_height; }
    bool isSelected(qint64 value) const;
    // The image and background colours of the button of a value, by its state and the colour scheme.
    QColor contentColor(qint64 value) const;
    QColor fillColor(qint64 value) const;
    // The strip inside the padding, and the background of the button at a position (0 … 3).
    QRectF stripRect() const;
    QRectF itemRect(int position) const;
    // Sets the value on every selected text.
    void select(qint64 value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<int> positionAt(const QPointF &point) const;

    platform::Binding<Values> m_values;
    double m_height;
    std::optional<int> m_pressed;
};
