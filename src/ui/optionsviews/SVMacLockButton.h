#pragma once

#include "platform/foundation/Binding.h"

#include <QColor>
#include <QWidget>
#include <vector>

// The padlock toggle in the header of an option section over the lock flags of the selected objects: an open
// lock when none is locked, a closed one when all are, a half-drawn one when they differ, nothing without a
// selection. A click locks all from the mixed state, else flips the common flag, as one undo step named after
// the section ("Locked"). Painted at 21 × 14 points in white on a dark background, a 0.1 grey otherwise.
class SVMacLockButton : public QWidget {
public:
    enum class State { none, off, on, mixed };
    static constexpr QSize frameSize{21, 14};

    explicit SVMacLockButton(platform::Binding<std::vector<bool>> isLocked, QWidget *parent = nullptr);

    // Of the flags as last read.
    State state() const;
    QColor tintColor() const;
    // The flags read at the last refresh: a repaint reads nothing of the selection.
    const std::vector<bool> &flags() const { return m_flags; }
    // Reads the flags again and redraws.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    platform::Binding<std::vector<bool>> m_isLocked;
    std::vector<bool> m_flags;
};
