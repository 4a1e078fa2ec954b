#pragma once

#include "SVMacEffectInspector.h"

#include "pasteboard/SVModelPasteboard.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QWidget>
#include <memory>

class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class SVMacAudioRangeInspector;
class SVMacAudioVolumeInspector;
class SVMacMediaFileInspector;
class SVMacMediaFilePreview;
class SVMacOptionsGroupView;
class SVOptionsGroupActions;
class SVVideoObjectsController;

// The controls of the video section, top to bottom: the File group (its preview always the empty
// placeholder), the sound of the movies (volume and ducking, in and out points), the Options group
// (Loops and Start Offset, copied, pasted and reset together), the opacity group the section gives, and the
// Effects group, which copies, pastes and resets the fifteen effects of
// effectsGroupDefaults(SVEffectHolder::video) and names while collapsed every effect that at least one selected layer
// has on. Every control writes all selected movie layers through the video selection controller of the options context.
class SVMacVideoOptionsView : public QWidget {
public:
    explicit SVMacVideoOptionsView(QWidget *opacityGroup, QWidget *parent = nullptr);
    ~SVMacVideoOptionsView() override;

    QString optionsSummary() const;
    QString effectsSummary() const;
    static SVModelPasteboard::KeyPathValues optionsDefaultValues();

    SVMacMediaFileInspector *fileInspector() const { return m_fileInspector; }
    SVMacMediaFilePreview *filePreview() const { return m_filePreview; }
    SVMacAudioVolumeInspector *volumeInspector() const { return m_volume; }
    SVMacAudioRangeInspector *rangeInspector() const { return m_range; }
    SVMacOptionsGroupView *optionsGroup() const { return m_optionsGroup; }
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    // Made the first time the Options group opens.
    HVMultiValueBoolInspectorView *loopsRow() const { return m_loops; }
    HVMultiValueDoubleInspectorView *startOffsetRow() const { return m_startOffset; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVVideoObjectsController> selection() const;
    // The sound inspectors work on one selection controller: made again when the context gives another.
    void followSelection();

    SVMacMediaFileInspector *m_fileInspector = nullptr;
    SVMacMediaFilePreview *m_filePreview = nullptr;
    SVMacAudioVolumeInspector *m_volume = nullptr;
    SVMacAudioRangeInspector *m_range = nullptr;
    QWidget *m_sound = nullptr;
    const void *m_soundSelection = nullptr;
    SVMacOptionsGroupView *m_optionsGroup = nullptr;
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    HVMultiValueBoolInspectorView *m_loops = nullptr;
    HVMultiValueDoubleInspectorView *m_startOffset = nullptr;
    std::unique_ptr<SVOptionsGroupActions> m_optionsActions;
    std::unique_ptr<SVOptionsGroupActions> m_effectsActions;
    bool m_isFileExpanded = false;
    bool m_isOptionsExpanded = false;
    bool m_isEffectsExpanded = false;
    SVEffectInspectorExpansion m_effectInspectors;
};
