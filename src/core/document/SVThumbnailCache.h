#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// A short-lived, process-wide store of layer thumbnails keyed by the URL of the layer's media file, filled
// when layers are copied or dragged so that the pasted or dropped layers need not render theirs again. It
// empties itself purgeDelay() seconds after the last image was put in, but not while a mouse button is held
// down. Main thread only.
class SVThumbnailCache {
public:
    using MouseButtonsProvider = std::function<Qt::MouseButtons()>;
    // How the purge is timed: schedule() replaces the pending call by one after the delay, cancel() drops
    // it. A test steps its own clock through these; by default they are delayed calls on the main thread.
    struct Scheduler {
        std::function<void(std::chrono::milliseconds delay, std::function<void()> work)> schedule;
        std::function<void()> cancel;
    };

    static SVThumbnailCache &shared();

    // Asks the GUI application for the pressed buttons unless a provider is given.
    explicit SVThumbnailCache(MouseButtonsProvider mouseButtons = {}, Scheduler scheduler = {});
    virtual ~SVThumbnailCache();

    virtual double purgeDelay() const { return m_purgeDelay; }
    virtual void setPurgeDelay(double seconds) { m_purgeDelay = seconds; }
    // Stores the image and restarts the purge delay; without an image or a URL nothing happens.
    virtual void set(const std::optional<QImage> &image, const std::optional<QUrl> &url);
    virtual std::optional<QImage> image(const std::optional<QUrl> &url) const;
    // One purge after purgeDelay(); repeated requests collapse into one.
    virtual void purgeLater();
    virtual void purge();

    SVThumbnailCache(const SVThumbnailCache &) = delete;
    SVThumbnailCache &operator=(const SVThumbnailCache &) = delete;

private:
    // A held button postpones the purge by another delay.
    void purgeWhenIdle();

    double m_purgeDelay = 10.0;
    QHash<QUrl, QImage> m_cache;
    MouseButtonsProvider m_mouseButtons;
    Scheduler m_scheduler;
};
