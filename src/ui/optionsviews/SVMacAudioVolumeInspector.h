#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"

#include <QWidget>
#include <memory>
#include <vector>

class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class HVSelectionController;

namespace platform {
class PropertyTable;
}

// How loud the selected sound-bearing objects (audio items, movie layers) play and whether they duck: a
// volume row from 0 to 200 %, then the ducking group, a check box with the ducking level from 0 to 100 %
// beside and below it. Every control writes all selected objects through the selection controller and
// shows the mixed state where they differ; a volume edit is undone as "Volume", any edit of the ducking
// group as "Ducking". The level is enabled only while every selected object ducks. The ranges are the
// traits of the objects' `table`; the objects store what they are given. The inspector follows the selection
// and its values.
class SVMacAudioVolumeInspector : public QWidget {
public:
    static constexpr int duckingHeight = 25;

    SVMacAudioVolumeInspector(std::shared_ptr<HVSelectionController> selectionController,
                              const platform::PropertyTable &table, QWidget *parent = nullptr);
    ~SVMacAudioVolumeInspector() override;

    HVMultiValueDoubleInspectorView *volumeRow() const { return m_volume; }
    HVMultiValueBoolInspectorView *duckingToggle() const { return m_ducking; }
    HVMultiValueDoubleInspectorView *duckingFactorRow() const { return m_duckingFactor; }
    QWidget *duckingGroup() const { return m_duckingGroup; }

    void refresh();

private:
    template <class Value> std::vector<Value> values(const QString &keyPath) const;
    void scheduleRefresh();

    std::weak_ptr<HVSelectionController> m_controller;
    HVMultiValueDoubleInspectorView *m_volume = nullptr;
    HVMultiValueBoolInspectorView *m_ducking = nullptr;
    HVMultiValueDoubleInspectorView *m_duckingFactor = nullptr;
    QWidget *m_duckingGroup = nullptr;
    bool m_refreshScheduled = false;
    platform::Cancellable m_changeObserver;
    platform::NotificationCenter::Token m_selectionObserver;
};
