/*
 * Samples a rectangle of the X root window on a worker thread and keeps a list of the moments its
 * pixels changed. The constructor starts the thread and waits for a first look, run() appends to
 * the list until stop() clears the running flag, and the query methods read the list under the
 * same mutex. Queries therefore work both while the thread runs and after stop().
 */
#include "ScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace showsound {

namespace {

// A channel of a pixel, read through the visual's mask and scaled to 0…255.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // The mask's lowest set bit gives the shift, and the shifted mask the channel's largest value.
    // With mask 0xF800 the shift is 11 and the top 31, so a raw 16 becomes 16 * 255 / 31 = 131.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

bool near(QRgb colour, QColor expected, int tolerance)
{
    return std::abs(qRed(colour) - expected.red()) <= tolerance &&
           std::abs(qGreen(colour) - expected.green()) <= tolerance &&
           std::abs(qBlue(colour) - expected.blue()) <= tolerance;
}

ScreenWatch::ScreenWatch(QPoint point, const QByteArray &display) : ScreenWatch(QRect(point, QSize(1, 1)), display)
{
}

ScreenWatch::ScreenWatch(QRect area, const QByteArray &display) : m_area(area), m_display(display)
{
    m_thread = std::thread([this] { run(); });
    // The first look tells that the display answers.
    const auto until = Clock::now() + std::chrono::seconds(5);
    // Ends early when run() clears the flag because the display can't be opened; callers tell the
    // outcome by watching().
    while (m_running && !watching() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScreenWatch::~ScreenWatch()
{
    stop();
}

void ScreenWatch::stop()
{
    m_running = false;
    // A second call finds nothing to join, so the destructor may follow an explicit stop().
    if (m_thread.joinable())
        m_thread.join();
}

void ScreenWatch::run()
{
    // The connection is opened, used and closed on this thread alone, so no Xlib call here shares
    // it with another thread.
    Display *display = XOpenDisplay(m_display.isEmpty() ? nullptr : m_display.constData());
    if (!display) {
        m_running = false;
        return;
    }
    const Window root = DefaultRootWindow(display);
    Visual *visual = DefaultVisual(display, DefaultScreen(display));
    const int columns = m_area.width();
    const int rows = m_area.height();
    std::optional<std::vector<unsigned long>> last;
    Clock::time_point lastLook{};
    std::vector<unsigned long> pixels(size_t(columns) * size_t(rows));
    while (m_running) {
        const Clock::time_point before = Clock::now();
        XImage *image =
            XGetImage(display, root, m_area.x(), m_area.y(), unsigned(columns), unsigned(rows), AllPlanes, ZPixmap);
        const Clock::time_point after = Clock::now();
        if (!image)
            break;
        long red = 0, green = 0, blue = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                pixels[size_t(y) * size_t(columns) + size_t(x)] = pixel;
                red += channel(pixel, visual->red_mask);
                green += channel(pixel, visual->green_mask);
                blue += channel(pixel, visual->blue_mask);
            }
        }
        XDestroyImage(image);
        const long count = long(columns) * rows;
        const QRgb colour = qRgb(int(red / count), int(green / count), int(blue / count));
        // The server read the pixels while the request was under way.
        const Clock::time_point look = before + (after - before) / 2;
        {
            std::lock_guard lock(m_mutex);
            // Whole pictures are compared, not mean colours, since a moving shape can leave the
            // mean as it was.
            if (!last || *last != pixels) {
                // Looks at 10 ms and 14 ms that differ give a change at 12 ms, within 2 ms.
                m_changes.push_back(last ? Change{lastLook + (look - lastLook) / 2, (look - lastLook) / 2, colour}
                                         : Change{look, {}, colour});
            }
        }
        last = pixels;
        // Moves on even when nothing changed, so that a change is bracketed by the two looks next
        // to it.
        lastLook = look;
        // Counted after the first picture is stored, so once watching() is true changes() is not
        // empty.
        ++m_looks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(display);
}

std::optional<ScreenWatch::Change> ScreenWatch::firstShowing(QColor colour, Clock::time_point from) const
{
    std::lock_guard lock(m_mutex);
    for (const Change &change : m_changes) {
        // Only changes are listed: a colour that came before `from` and merely stays is not found.
        if (change.at >= from && near(change.colour, colour))
            return change;
    }
    return std::nullopt;
}

std::vector<ScreenWatch::Change> ScreenWatch::changes() const
{
    std::lock_guard lock(m_mutex);
    return m_changes;
}

} // namespace showsound
