#pragma once

// A point or a small area of the screen as the display shows it, looked at from a thread of its own over a
// connection of its own to the X server, as often as the server answers: when each colour (for an area, each
// new picture of it) came, on the steady clock.

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace showsound {

class ScreenWatch {
public:
    using Clock = std::chrono::steady_clock;
    struct Change {
        // Halfway between the last look that saw the colour before and the first that saw this one, and half
        // the time between them: when it came, to within that.
        Clock::time_point at;
        Clock::duration within{};
        // The point's colour; an area's mean colour.
        QRgb colour = 0;
    };

    // Looks at `point` of the display named `display` (by DISPLAY when empty) from now on.
    explicit ScreenWatch(QPoint point, const QByteArray &display = {});
    // Looks at `area`: a change is any pixel of it changing, so that every frame that moves a picture under
    // it counts.
    explicit ScreenWatch(QRect area, const QByteArray &display = {});
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Whether the display was reached and the first look taken.
    bool watching() const { return m_looks.load() > 0; }
    void stop();
    // When the point came to show a colour near `colour`, the first time at or after `from`; none when it
    // never did.
    std::optional<Change> firstShowing(QColor colour, Clock::time_point from = {}) const;
    // Every change so far, the first look's picture first.
    std::vector<Change> changes() const;

private:
    void run();

    QRect m_area;
    QByteArray m_display;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_looks{0};
    mutable std::mutex m_mutex;
    std::vector<Change> m_changes;
    std::thread m_thread;
};

// Whether two colours are alike within `tolerance` in each of red, green and blue.
bool near(QRgb colour, QColor expected, int tolerance = 40);

} // namespace showsound
