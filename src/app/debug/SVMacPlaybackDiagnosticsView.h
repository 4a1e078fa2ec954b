#pragma once

#include "engine/SVEngineMediaObjectPhase.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class SVEngineMediaObject;
class SVPlaybackDiagnosticsController;

// The frame rate as a bar: filled to fps / 60 of its width (full at 60 and more), the rest in the text
// colour at 0.2.
class SVFPSIndicatorView : public QWidget {
public:
    static constexpr int defaultWidth = 150;
    static constexpr int defaultHeight = 4;

    SVFPSIndicatorView(double fps, QColor color, QWidget *parent = nullptr);
    void setValue(double fps, QColor color);
    double fps() const { return m_fps; }
    // The filled width: min(fps / 60, 1) of the width.
    double w() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fps;
    QColor m_color;
};

// One media object of the engine: a dot in the colour of its phase, its name and "(phase)" dimmed,
// repainted whenever the object announces a new phase.
class SVEngineMediaObjectStatusView : public QWidget {
public:
    explicit SVEngineMediaObjectStatusView(std::shared_ptr<SVEngineMediaObject> mediaObject, QWidget *parent = nullptr);

    const std::shared_ptr<SVEngineMediaObject> &mediaObject() const { return m_mediaObject; }
    // Red while inactive, unloading or failed, yellow while loading, green otherwise.
    static QColor fillColor(SVEngineMediaObjectPhase phase);
    QColor fillColor() const;
    // The phase's case name.
    QString info() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<SVEngineMediaObject> m_mediaObject;
    platform::Cancellable m_phaseChanges;
};

// What the diagnostics window shows: the frame rate as a number and a bar, the slideshow time (dimmed with
// no current media) and the engine's current and upcoming media objects. Follows the controller's
// announcements on the main thread.
class SVMacPlaybackDiagnosticsView : public QWidget {
public:
    static constexpr int labelWidth = 80;

    explicit SVMacPlaybackDiagnosticsView(SVPlaybackDiagnosticsController &controller, QWidget *parent = nullptr);

    int fps() const;
    // The primary text colour at 0 fps, red below 30, yellow below 55, green from 55.
    static QColor fpsColor(int fps, QColor primary);
    QColor fpsColor() const;
    double timeOpacity() const;

    // Reads the controller again (also done after each announcement).
    void refresh();

    const SVFPSIndicatorView &indicator() const { return *m_indicator; }
    QString fpsText() const;
    QString timeText() const;
    std::vector<const SVEngineMediaObjectStatusView *> currentRows() const;
    std::vector<const SVEngineMediaObjectStatusView *> upcomingRows() const;
    // The "none" label of each list, shown while the list is empty.
    bool currentListIsEmpty() const;
    bool upcomingListIsEmpty() const;

private:
    struct ObjectList {
        QWidget *container = nullptr;
        QVBoxLayout *layout = nullptr;
        QLabel *none = nullptr;
        std::vector<SVEngineMediaObjectStatusView *> rows;
    };
    QWidget *makeList(ObjectList &list);
    void fill(ObjectList &list, const std::vector<std::shared_ptr<SVEngineMediaObject>> &objects);

    SVPlaybackDiagnosticsController &m_controller;
    SVFPSIndicatorView *m_indicator = nullptr;
    QLabel *m_fpsText = nullptr;
    QLabel *m_time = nullptr;
    ObjectList m_current;
    ObjectList m_upcoming;
    platform::Cancellable m_changes;
    bool m_refreshQueued = false;
};
