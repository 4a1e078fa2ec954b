#pragma once

#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"

#include "platform/foundation/Cancellable.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <vector>

class QScrollArea;
class SVTimeCodeView;
class SVMacEditableAudiomarkerView;

// The layer of the marker assistant's scrolling waveform that carries the time codes and the markers.
// Views are made only for what shows in the enclosing scroll area: a time code per whole second and an
// editable marker per marker whose time lies in the visible range, so their number follows the window,
// not the song or the zoom. Put it over the waveform, as a child of the waveform view: presses beside the
// markers pass on to its parent. Without a scroll area the whole strip counts as visible.
class SVMacAudiomarkerAssistantMarkersView : public QWidget {
public:
    using Controller = SVMacAudiomarkerAssistantViewController;
    using Values = Controller::Markers::Values;

    explicit SVMacAudiomarkerAssistantMarkersView(std::shared_ptr<Controller> controller, QWidget *parent = nullptr);
    ~SVMacAudiomarkerAssistantMarkersView() override;

    // The whole seconds from floor(minX / rate) up to, not including, ceil(maxX / rate).
    std::vector<double> seconds(const QRectF &rect) const;
    // The markers with minX / rate ≤ time ≤ maxX / rate, in list order.
    Values markers(const QRectF &rect) const;

    // The part of the strip that shows, in its own coordinates.
    QRectF visibleRect() const;

    // The views now made, in stacking order (bottom first).
    std::vector<SVTimeCodeView *> timeCodeViews() const;
    std::vector<SVMacEditableAudiomarkerView *> markerViews() const;

    // Makes the views for the visible part again.
    void rebuild();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void watchScrollArea();
    void makeViews();
    void scheduleRebuild();

    std::shared_ptr<Controller> m_controller;
    QPointer<QScrollArea> m_scrollArea;
    // The viewport the strip watches for resizes; kept apart, since events reach the filter while the scroll
    // area is being destroyed around it.
    QPointer<QWidget> m_viewport;
    std::vector<QPointer<SVTimeCodeView>> m_timeCodes;
    std::vector<QPointer<SVMacEditableAudiomarkerView>> m_markerViews;
    std::vector<platform::Cancellable> m_observers;
    bool m_rebuildScheduled = false;
    bool m_isRebuilding = false;
    bool m_rebuildAgain = false;
};
