#pragma once

#include <QLabel>

// A caption of a row of controls that is drawn at 33 % opacity while the row is disabled.
class SVDimmingCaption : public QLabel {
public:
    static constexpr double disabledOpacity = 0.33;

    explicit SVDimmingCaption(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};
