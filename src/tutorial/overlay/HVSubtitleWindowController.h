#pragma once

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The subtitle strip: one floating black strip with white text, centred near the bottom of the main screen,
// that shows the sentence a tutorial speaks. Speech assigns `text` when a sentence starts and none when it
// ends; the strip stays two seconds after a sentence, so that the next one replaces it without a flicker.
// While it shows, it keeps clear of the tutorial's control panel wherever that goes, and of what the step
// marks (its frames and bubbles) or asks for (the attended views): where its place near the bottom would
// cover one, it goes to the top edge of the screen, or above the windows' content at the screen's top.
// Whether subtitles show at all is the user default "HVSubtitleWindowController.displaySubtitles". The
// window is built on the first subtitle and lives as long as the process. Main thread only.
class HVSubtitleWindowController {
public:
    // Posted with the new value (a bool under "value") whenever displaySubtitles is assigned.
    static const QString displaySubtitlesNotification; // "HVSubtitleWindowController.displaySubtitles"

    static HVSubtitleWindowController &shared();

    // The user default; false when unset. Assigning stores it and posts the notification; the strip
    // follows at the next assignment of `text`.
    static bool displaySubtitles();
    static void setDisplaySubtitles(bool display);

    // The sentence being spoken, or none between sentences.
    const std::optional<QString> &text() const { return m_text; }
    void setText(std::optional<QString> text);
    // The last string assigned to `text` (none leaves it as it was): what the strip shows.
    const QString &displayedText() const { return m_displayedText; }
    // Of the strip and its text frame, measured each time a subtitle is shown.
    QSizeF size() const { return m_size; }

    // Applies `text` and the setting to the strip.
    void update();
    void showSubtitle(const QString &text);
    void hideSubtitle();

    // The strip, or null before the first subtitle.
    QWidget *window() const { return m_window.data(); }
    bool isHidePending() const { return m_hideTimer.isActive(); }
    // How long a subtitle stays after its sentence ended.
    int hideDelayMilliseconds() const { return m_hideTimer.interval(); }
    void setHideDelayMilliseconds(int milliseconds) { m_hideTimer.setInterval(milliseconds); }

    // The strip's frame for a text on a screen whose visible area is `visibleArea` (y growing downwards):
    // the text wrapped at the area's width less 124, plus 12 on every side, centred horizontally, its
    // bottom edge 50 above the bottom of the area.
    static QRectF frameForText(const QString &text, const QRectF &visibleArea);
    // A strip's frame moved up clear of the control panel's frame (same coordinates), when they would come
    // closer than `panelGap`; otherwise the frame as it is.
    static QRectF frameBeside(const QRectF &frame, const QRectF &panel);
    static constexpr double panelGap = 8;
    // Of the places for a strip of `frame`'s size in `area` (that of frameForText, the top edge of the area
    // inset as there, the area's very top) the first that meets none of `keepClear` (same coordinates),
    // else the one that covers least of them.
    static QRectF frameClearOf(const QRectF &frame, const QRectF &area, const std::vector<QRectF> &keepClear);

    // The views the step asks the user to click or drag in, which the strip keeps clear of while it shows
    // (looked up each time it is placed; a missing view counts for nothing). Empty: none.
    void setAttendedViews(std::vector<std::function<QWidget *()>> views);
    // Places a shown strip again: what it keeps clear of changed.
    void keepClearDidChange();
    // In screen coordinates: the frames and bubbles of the tutorial's script window and the attended views.
    std::vector<QRectF> keepClearRegions() const;
    static QFont font();
    static constexpr double padding = 12;
    static constexpr double screenInset = 50;

    HVSubtitleWindowController(const HVSubtitleWindowController &) = delete;
    HVSubtitleWindowController &operator=(const HVSubtitleWindowController &) = delete;

private:
    HVSubtitleWindowController();
    void loadWindow();
    // Watches the control panel the strip was placed beside, and only that one.
    void followPanel(QWidget *controls);

    std::optional<QString> m_text;
    QString m_displayedText;
    QSizeF m_size{1000, 48};
    QPointer<QWidget> m_window;
    QTimer m_hideTimer;
    // Places the shown strip again when the panel it keeps clear of moves, is resized, shows or hides.
    std::unique_ptr<QObject> m_panelWatch;
    QPointer<QWidget> m_watchedPanel;
    std::vector<std::function<QWidget *()>> m_attendedViews;
};
