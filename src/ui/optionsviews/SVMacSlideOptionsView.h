#pragma once

#include "SVMacEffectInspector.h"

#include "pasteboard/SVModelPasteboard.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class HVMultiValueAttributedStringInspectorView;
class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class HVMultiValueStringInspectorView;
class SVOptionsGroupActions;
class SVMacOptionsGroupView;
class SVSlideObjectsController;

// The body of the slide section: the three rows that decide how the selected slides play (Animation,
// Continue, Duration), then the Effects group (the five effects of the slides themselves, copied, pasted
// and reset together), the Info group (name and notes) and the Options group (the watermark). Every
// control writes all selected slides through the slide selection controller of the options context and
// names its undo step; the last value the user gave all selected slides in a main row becomes the default of
// new slides, stored one turn of the main queue after the edit ends.
class SVMacSlideOptionsView : public QWidget {
public:
    explicit SVMacSlideOptionsView(QWidget *parent = nullptr);
    ~SVMacSlideOptionsView() override;

    // The summaries of the collapsed groups.
    QString effectsSummary() const;
    QString infoSummary() const;
    QString optionsSummary() const;

    HVMultiValueBoolInspectorView *animatedRow() const { return m_animated; }
    HVMultiValueIntInspectorView *continueRow() const { return m_continue; }
    HVMultiValueDoubleInspectorView *durationRow() const { return m_duration; }
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    SVMacOptionsGroupView *infoGroup() const { return m_infoGroup; }
    SVMacOptionsGroupView *optionsGroup() const { return m_optionsGroup; }
    HVMultiValueStringInspectorView *nameRow() const { return m_name; }
    HVMultiValueAttributedStringInspectorView *notesRow() const { return m_notes; }
    HVMultiValueBoolInspectorView *watermarkRow() const { return m_watermark; }

    // The Effects group's Copy, Paste and Reset over the five effects' key paths, with the values Reset writes.
    HVMenuItemSpecs effectsActionMenuItems() const;
    static QStringList effectsKeyPaths();
    static SVModelPasteboard::KeyPathValues effectsDefaultValues();

    // Shows the selection's values in every control now.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVSlideObjectsController> selection() const;
    void follow();
    void scheduleRefresh();
    void setDefaultAnimated() const;
    void setDefaultContinueType() const;
    void setDefaultDuration() const;

    HVMultiValueBoolInspectorView *m_animated = nullptr;
    HVMultiValueIntInspectorView *m_continue = nullptr;
    HVMultiValueDoubleInspectorView *m_duration = nullptr;
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    std::unique_ptr<SVOptionsGroupActions> m_effectsActions;
    SVMacOptionsGroupView *m_infoGroup = nullptr;
    SVMacOptionsGroupView *m_optionsGroup = nullptr;
    HVMultiValueStringInspectorView *m_name = nullptr;
    HVMultiValueAttributedStringInspectorView *m_notes = nullptr;
    HVMultiValueBoolInspectorView *m_watermark = nullptr;
    bool m_isEffectsExpanded = false;
    SVEffectInspectorExpansion m_effectInspectors;
    bool m_isInfoExpanded = false;
    bool m_isOptionsExpanded = false;
    bool m_refreshScheduled = false;
    const void *m_observed = nullptr;
    platform::NotificationCenter::Token m_selectionObserver;
    platform::Cancellable m_changeObserver;
    const void *m_observedSettings = nullptr;
    platform::Cancellable m_settingsObserver;
};
