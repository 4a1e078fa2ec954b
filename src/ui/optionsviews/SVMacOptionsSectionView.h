#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class HVDisclosureButton;
class HVDisclosureView;
class HVSelectionController;
class SVMacAudioOptionsView;
class SVMacImageOptionsView;
class SVMacLockButton;
class SVMacMapOptionsView;
class SVMacAnimationInspector;
class SVMacOpacityInspector;
class SVMacSlideOptionsView;
class SVMacTextOptionsView;
class SVMacTransitionOptionsView;
class SVMacVideoOptionsView;

// One section of the options column in its least form: a collapsible group titled for its kind over the
// expanded flag that the column binds to the container's state. Its title is drawn at full opacity while its
// kind has a selection and dimmed otherwise; the selection controller of its kind comes from the options
// context above it (SVOptionsContext), looked up again each time the section is shown. The sections of
// layers (image, video, text, map) hold the opacity group.
//
// A section with controls of its own (the slide, transition, image, video, map, text and audio sections) shows, while
// expanded, the lock
// button over the selection's lock flags at the trailing end of its header, outside the controls' column; the column is
// disabled while a selected object is locked or nothing is selected, so locked objects can still be unlocked.
class SVMacOptionsSectionView : public QWidget {
public:
    enum class Kind { slide, transition, image, video, map, text, audio };
    static constexpr std::array<Kind, 7> allKinds{Kind::slide, Kind::transition, Kind::image, Kind::video,
                                                  Kind::map,   Kind::text,       Kind::audio};
    static constexpr double emptySelectionOpacity = 0.33;
    static constexpr int titlePointSize = 14;

    // The section's title, localized from the table of its kind's section.
    static QString title(Kind kind);
    // The object name of the section of the kind: "SVMacOptionsView.image" and so on.
    static QString objectName(Kind kind);

    SVMacOptionsSectionView(Kind kind, platform::Binding<bool> isExpanded, QWidget *parent = nullptr);
    ~SVMacOptionsSectionView() override;

    Kind kind() const { return m_kind; }
    bool isExpanded() const;
    HVDisclosureButton *headerButton() const { return m_button; }
    QWidget *body() const;
    // Shows or hides the body for the flag's value now and redraws the title.
    void sync();
    // The opacity group of a layers' section; none in the others.
    SVMacOpacityInspector *opacityInspector() const { return m_opacityInspector; }
    SVMacAnimationInspector *animationInspector() const { return m_animationInspector; }
    // The kind's selection controller of the options context, or none.
    std::shared_ptr<HVSelectionController> selectionController() const;
    // The lock button of a section with controls; none in the others.
    SVMacLockButton *lockButton() const { return m_lockButton; }
    // The controls of the slide section, those of the image section below its opacity group and those of
    // the video section around it, and those of the audio section; none in the others.
    SVMacSlideOptionsView *slideOptions() const { return m_slideOptions; }
    SVMacTransitionOptionsView *transitionOptions() const { return m_transitionOptions; }
    SVMacTextOptionsView *textOptions() const { return m_textOptions; }
    SVMacImageOptionsView *imageOptions() const { return m_imageOptions; }
    SVMacVideoOptionsView *videoOptions() const { return m_videoOptions; }
    SVMacAudioOptionsView *audioOptions() const { return m_audioOptions; }
    SVMacMapOptionsView *mapOptions() const { return m_mapOptions; }
    // The column of the section's controls, or none.
    QWidget *controls() const { return m_controls; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followSelection();
    void updateTitleOpacity();
    // The title, the lock button and whether the controls take edits, for the selection of this moment.
    void updateState();

    Kind m_kind;
    HVDisclosureView *m_disclosure = nullptr;
    HVDisclosureButton *m_button = nullptr;
    SVMacOpacityInspector *m_opacityInspector = nullptr;
    SVMacAnimationInspector *m_animationInspector = nullptr;
    SVMacLockButton *m_lockButton = nullptr;
    SVMacSlideOptionsView *m_slideOptions = nullptr;
    SVMacTransitionOptionsView *m_transitionOptions = nullptr;
    SVMacTextOptionsView *m_textOptions = nullptr;
    SVMacImageOptionsView *m_imageOptions = nullptr;
    SVMacVideoOptionsView *m_videoOptions = nullptr;
    SVMacAudioOptionsView *m_audioOptions = nullptr;
    SVMacMapOptionsView *m_mapOptions = nullptr;
    QWidget *m_controls = nullptr;
    bool m_updateScheduled = false;
    platform::Cancellable m_changeObserver;
    // The opacity group starts collapsed, as every group does.
    bool m_isOpacityExpanded = false;
    bool m_isAnimationExpanded = false;
    const void *m_observed = nullptr;
    platform::NotificationCenter::Token m_selectionObserver;
};
