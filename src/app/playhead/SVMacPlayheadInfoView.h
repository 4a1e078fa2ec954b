#pragma once

#include "platform/foundation/Cancellable.h"

#include <QFont>
#include <QLabel>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SVScrubbingEngine;

// The content of the popover beside the playhead while the user scrubs: the slideshow time, the time inside
// the video under the scrub position (dimmed "None" without one) and the hint that C cuts there. It reads
// its source again whenever the source announces a change.
class SVMacPlayheadInfoView : public QWidget {
public:
    // What the view shows, read at every rebuild.
    struct Source {
        std::function<double()> slideshowSeconds;
        std::function<std::optional<double>()> videoSeconds;
        // Calls the handler on each change, from any thread, for as long as the token lives.
        std::function<platform::Cancellable(std::function<void()>)> subscribe;

        // The engine is held weakly: once it is gone the view keeps what it showed last.
        static Source of(const std::shared_ptr<SVScrubbingEngine> &engine);
    };

    explicit SVMacPlayheadInfoView(const std::shared_ptr<SVScrubbingEngine> &engine, QWidget *parent = nullptr);
    explicit SVMacPlayheadInfoView(Source source, QWidget *parent = nullptr);
    ~SVMacPlayheadInfoView() override;

    // Reads the source and shows it.
    void rebuild();

    QString slideshowTimeText() const { return m_slideshowTime->text(); }
    QString videoTimeText() const { return m_videoTime->text(); }
    // 1.0 with a video under the scrub position, else 0.33 (the whole row).
    double videoRowOpacity() const { return m_videoRowOpacity; }
    QWidget *videoRow() const { return m_videoRow; }

    // "Lucida Grande" 11 points, else a face whose digits all have one width, so the times do not jiggle.
    static QFont timeFont();
    static constexpr int timeMinimumWidth = 64;
    static constexpr int framesPerSecond = 100;

private:
    void build();

    Source m_source;
    QLabel *m_slideshowTime = nullptr;
    QLabel *m_videoTime = nullptr;
    QWidget *m_videoRow = nullptr;
    double m_videoRowOpacity = 1.0;
    // Set while a rebuild is queued, so that a stream of frames queues one at a time.
    std::shared_ptr<std::atomic<bool>> m_rebuildQueued = std::make_shared<std::atomic<bool>>(false);
    platform::Cancellable m_subscription;
};
