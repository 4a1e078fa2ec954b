#pragma once

#include <QPointer>

#include <QFrame>
class QWidget;

namespace platform {

// A small window that floats beside a widget and closes when the user clicks elsewhere. It owns its
// content widget. Main thread only.
class HVPopover {
public:
    enum class ColorScheme { dark, light };

    // Takes the content; the popover deletes it with itself.
    HVPopover(QWidget *content, ColorScheme colorScheme = ColorScheme::dark);
    ~HVPopover();
    HVPopover(const HVPopover &) = delete;
    HVPopover &operator=(const HVPopover &) = delete;

    // Below the anchor when there is room on its screen, else above it.
    void show(QWidget &anchor);
    void close();
    bool isShown() const;
    QWidget *content() const { return m_content.data(); }
    QFrame *frame() const { return m_frame.data(); }

    // Closes every popover that is shown.
    static void closeAll();

private:
    QPointer<QFrame> m_frame;
    QPointer<QWidget> m_content;
};

} // namespace platform
