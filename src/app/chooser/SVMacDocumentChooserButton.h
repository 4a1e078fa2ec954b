#pragma once

#include <QPushButton>
#include <functional>

// The wide action button at the foot of the start window's panes: its label is at least minWidth wide,
// however short the title.
class SVMacDocumentChooserButton : public QPushButton {
public:
    static constexpr int defaultMinWidth = 155;

    SVMacDocumentChooserButton(const QString &title, int minWidth, std::function<void()> action,
                               QWidget *parent = nullptr);
    SVMacDocumentChooserButton(const QString &title, std::function<void()> action, QWidget *parent = nullptr)
        : SVMacDocumentChooserButton(title, defaultMinWidth, std::move(action), parent)
    {
    }
};

// The red count badge of a segment: the count in white on a red pill 12 points high and 12 to 40 wide,
// reaching 3 points beyond the text on each side. A count below 1 draws nothing and takes no space.
class SVMacDocumentChooserCountIcon : public QWidget {
public:
    static constexpr int pillHeight = 12;
    static constexpr int minimumPillWidth = 12;
    static constexpr int maximumPillWidth = 40;
    static constexpr qreal cornerRadius = 7;

    explicit SVMacDocumentChooserCountIcon(qint64 count = 0, QWidget *parent = nullptr);

    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    // The text drawn: the count as a decimal number, shortened at its end when it does not fit.
    QString text() const;
    // The red pill, in the widget's coordinates.
    QRectF pillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;
    // The width the text takes: the pill's width less its 3-point margins, within the pill's limits.
    int textWidth() const;

    qint64 m_count = 0;
};
