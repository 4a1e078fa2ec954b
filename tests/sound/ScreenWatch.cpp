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

ScreenWatch::ScreenWatch(QPoint point, const QByteArray &display) : m_point(point), m_display(display)
{
    m_thread = std::thread([this] { run(); });
    // The first look tells that the display answers.
    const auto until = Clock::now() + std::chrono::seconds(5);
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
    if (m_thread.joinable())
        m_thread.join();
}

void ScreenWatch::run()
{
    Display *display = XOpenDisplay(m_display.isEmpty() ? nullptr : m_display.constData());
    if (!display) {
        m_running = false;
        return;
    }
    const Window root = DefaultRootWindow(display);
    Visual *visual = DefaultVisual(display, DefaultScreen(display));
    std::optional<QRgb> last;
    Clock::time_point lastLook{};
    while (m_running) {
        const Clock::time_point before = Clock::now();
        XImage *image = XGetImage(display, root, m_point.x(), m_point.y(), 1, 1, AllPlanes, ZPixmap);
        const Clock::time_point after = Clock::now();
        if (!image)
            break;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const QRgb colour = qRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                 channel(pixel, visual->blue_mask));
        // The server read the pixel while the request was under way.
        const Clock::time_point look = before + (after - before) / 2;
        {
            std::lock_guard lock(m_mutex);
            if (!last || *last != colour) {
                m_changes.push_back(last ? Change{lastLook + (look - lastLook) / 2, (look - lastLook) / 2, colour}
                                         : Change{look, {}, colour});
            }
        }
        last = colour;
        lastLook = look;
        ++m_looks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(display);
}

std::optional<ScreenWatch::Change> ScreenWatch::firstShowing(QColor colour, Clock::time_point from) const
{
    std::lock_guard lock(m_mutex);
    for (const Change &change : m_changes) {
        if (change.at >= from && near(change.colour, colour))
            return change;
    }
    return std::nullopt;
}

} // namespace showsound
