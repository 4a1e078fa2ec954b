#pragma once

#include <QWidget>

// The small gear of the option groups' headers that opens their action menu. It is drawn dimmed while
// disabled, and its first text baseline lies 11 pt from its top so that it lines up with the header text.
class SVMacActionPopup : public QWidget {
public:
    static constexpr int firstTextBaseline = 11;
    static constexpr double disabledOpacity = 0.33;

    explicit SVMacActionPopup(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
