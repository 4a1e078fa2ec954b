#pragma once

#include "pasteboard/SVModelPasteboard.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class HVDisclosureButton;
class HVDisclosureView;
class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class QLabel;
class SVAudioObjectsController;
class SVAudioPlayer;
class SVMacAudioPlayerView;
class SVMacAudioRangeInspector;
class SVMacAudioVolumeInspector;
class SVMacFadeInspector;
class SVMacMediaFileInspector;
class SVMacOptionsGroupView;
class SVOptionsGroupActions;

// The controls of the audio section, top to bottom: the File group, whose preview is the player of the one
// selected sound (nothing while several or none are selected), the volume and the play range, the fade-in
// and the fade-out, and the Options group (Audio Loops, Linked to Slides, Locked Timing) with its Copy,
// Paste and Reset menu. Every control writes all selected sounds through the audio selection controller of
// the options context and shows the mixed state where they differ.
class SVMacAudioOptionsView : public QWidget {
public:
    explicit SVMacAudioOptionsView(QWidget *parent = nullptr);
    ~SVMacAudioOptionsView() override;

    QString optionsSummary() const;
    static SVModelPasteboard::KeyPathValues optionsDefaultValues();

    SVMacMediaFileInspector *fileInspector() const { return m_fileInspector; }
    // The player of the preview; none without a shared player.
    SVMacAudioPlayerView *playerView() const { return m_playerView; }
    SVMacAudioVolumeInspector *volumeInspector() const { return m_volume; }
    SVMacAudioRangeInspector *rangeInspector() const { return m_range; }
    SVMacFadeInspector *fadeinInspector() const { return m_fadein; }
    SVMacFadeInspector *fadeoutInspector() const { return m_fadeout; }
    SVMacOptionsGroupView *optionsGroup() const { return m_optionsGroup; }
    // Made the first time the Options group opens.
    HVMultiValueBoolInspectorView *loopsRow() const { return m_loops; }
    HVMultiValueBoolInspectorView *linkedToSlidesRow() const { return m_linkedToSlides; }
    HVMultiValueBoolInspectorView *lockedTimingRow() const { return m_lockedTiming; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVAudioObjectsController> selection() const;
    // The sound inspectors work on one selection controller: made again when the context gives another.
    void followSelection();
    // The player view follows the selection's shared player.
    void followPlayer();

    SVMacMediaFileInspector *m_fileInspector = nullptr;
    QWidget *m_preview = nullptr;
    SVMacAudioPlayerView *m_playerView = nullptr;
    const SVAudioPlayer *m_shownPlayer = nullptr;
    QWidget *m_sound = nullptr;
    const void *m_soundSelection = nullptr;
    SVMacAudioVolumeInspector *m_volume = nullptr;
    SVMacAudioRangeInspector *m_range = nullptr;
    SVMacFadeInspector *m_fadein = nullptr;
    SVMacFadeInspector *m_fadeout = nullptr;
    SVMacOptionsGroupView *m_optionsGroup = nullptr;
    HVMultiValueBoolInspectorView *m_loops = nullptr;
    HVMultiValueBoolInspectorView *m_linkedToSlides = nullptr;
    HVMultiValueBoolInspectorView *m_lockedTiming = nullptr;
    std::unique_ptr<SVOptionsGroupActions> m_optionsActions;
    bool m_isFileExpanded = false;
    bool m_isOptionsExpanded = false;
};

// The fade-in or fade-out of the selected sounds: a collapsible block whose header has the title, while
// closed the fade's duration ("Multiple" where the sounds differ), and the Automatic check box; open, the
// offset and the duration from 0 to 20 seconds, which take edits only while no selected sound fades
// automatically. Writing either turns the automatic fade of the sounds off.
class SVMacFadeInspector : public QWidget {
public:
    enum class Fade { in, out };

    SVMacFadeInspector(Fade fade, std::function<std::shared_ptr<SVAudioObjectsController>()> selection,
                       QWidget *parent = nullptr);

    QString summary() const;
    bool isExpanded() const { return m_isExpanded; }
    HVDisclosureButton *disclosureButton() const { return m_button; }
    HVMultiValueBoolInspectorView *automaticToggle() const { return m_automatic; }
    HVMultiValueDoubleInspectorView *offsetRow() const { return m_offset; }
    HVMultiValueDoubleInspectorView *durationRow() const { return m_duration; }
    QWidget *body() const { return m_body; }
    QLabel *summaryLabel() const { return m_summary; }
    void refresh();

private:
    QString keyPath(const char *what) const;

    Fade m_fade;
    std::function<std::shared_ptr<SVAudioObjectsController>()> m_selection;
    bool m_isExpanded = false;
    HVDisclosureButton *m_button = nullptr;
    QLabel *m_summary = nullptr;
    HVDisclosureView *m_disclosure = nullptr;
    QWidget *m_body = nullptr;
    HVMultiValueBoolInspectorView *m_automatic = nullptr;
    HVMultiValueDoubleInspectorView *m_offset = nullptr;
    HVMultiValueDoubleInspectorView *m_duration = nullptr;
};
