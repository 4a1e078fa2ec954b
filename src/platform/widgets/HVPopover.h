#pragma once

#include <QPointer>
#include <QRect>
#include <functional>

#include <QFrame>
class QWidget;

namespace platform {

// A small window that floats beside a rectangle of a widget. It owns its content widget, which finds it
// with of(). Main thread only.
class HVPopover {
public:
    enum class ColorScheme { dark, light };
    // The side of the anchor rectangle the popover prefers to appear on, as seen on screen. (In views whose
    // y grows upward, the maximum-y edge is the top one.)
    enum class Edge { top, bottom, left, right };
    // transient closes when the user clicks elsewhere; applicationDefined stays until close() is called and
    // never takes the mouse or the keyboard from the window below.
    enum class Behavior { transient, applicationDefined };

    // Takes the content; the popover deletes it with itself. Style 0 is the roomy panel of option editors,
    // styles 1 and 2 the compact ones of notes and warnings; other numbers are taken as 0.
    HVPopover(QWidget *content, int style, ColorScheme colorScheme = ColorScheme::dark,
              Behavior behavior = Behavior::transient);
    explicit HVPopover(QWidget *content, ColorScheme colorScheme = ColorScheme::dark);
    ~HVPopover();
    HVPopover(const HVPopover &) = delete;
    HVPopover &operator=(const HVPopover &) = delete;

    int style() const { return m_style; }
    ColorScheme colorScheme() const { return m_colorScheme; }
    Behavior behavior() const { return m_behavior; }
    // The margins the style keeps around the content.
    static int contentMargin(int style);

    // Beside `rect`, given in the coordinates of `widget`, on the preferred edge when the popover fits there
    // on the screen, else on the opposite edge; then moved along the edge to stay on the screen. It closes
    // when the widget goes.
    void show(const QRect &rect, QWidget &widget, Edge preferredEdge);
    // Below the whole anchor when there is room on its screen, else above it.
    void show(QWidget &anchor);
    // Closing a shown popover first calls willClose (also from the destructor); it must not delete the popover.
    void close();
    bool isShown() const;
    std::function<void()> willClose;
    QWidget *content() const { return m_content.data(); }
    QFrame *frame() const { return m_frame.data(); }

    // The top-left corner, in global coordinates, that show() gives a popover of `size` beside `rect` (global
    // too) inside `available` (the screen's free area; none when unknown).
    static QPoint placement(const QSize &size, const QRect &rect, Edge preferredEdge, const QRect &available);

    // The popover that shows the widget (or one of its ancestors); none outside every popover.
    static HVPopover *of(const QWidget *widget);
    // Closes every popover that is shown.
    static void closeAll();

private:
    // Moves the frame there, shows it and ties it to the anchor's life.
    void present(QWidget &anchor, const QPoint &origin);

    QPointer<QFrame> m_frame;
    QPointer<QWidget> m_content;
    QMetaObject::Connection m_anchorWatch;
    int m_style = 0;
    ColorScheme m_colorScheme = ColorScheme::dark;
    Behavior m_behavior = Behavior::transient;
};

} // namespace platform
