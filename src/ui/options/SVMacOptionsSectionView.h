#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class HVDisclosureButton;
class HVDisclosureView;
class HVSelectionController;
class SVMacOpacityInspector;

// One section of the options column in its least form: a collapsible group titled for its kind over the
// expanded flag that the column binds to the container's state. Its title is drawn at full opacity while its
// kind has a selection and dimmed otherwise; the selection controller of its kind comes from the options
// context above it (SVOptionsContext), looked up again each time the section is shown. The sections of
// layers (image, video, text, map) hold the opacity group.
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
    // The kind's selection controller of the options context, or none.
    std::shared_ptr<HVSelectionController> selectionController() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followSelection();
    void updateTitleOpacity();

    Kind m_kind;
    HVDisclosureView *m_disclosure = nullptr;
    HVDisclosureButton *m_button = nullptr;
    SVMacOpacityInspector *m_opacityInspector = nullptr;
    // The opacity group starts collapsed, as every group does.
    bool m_isOpacityExpanded = false;
    const void *m_observed = nullptr;
    platform::NotificationCenter::Token m_selectionObserver;
};
