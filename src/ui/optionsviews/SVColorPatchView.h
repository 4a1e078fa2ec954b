#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>

class SVColor;

// A plain patch of one colour over the whole area its container gives it, at the colour's own opacity (held
// to 0 … 1); no border, no checkerboard. It redraws when its colour announces a change.
class SVColorPatchView : public QWidget {
public:
    explicit SVColorPatchView(std::shared_ptr<SVColor> value, QWidget *parent = nullptr);

    const std::shared_ptr<SVColor> &value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<SVColor> m_value;
    platform::Cancellable m_observer;
};
