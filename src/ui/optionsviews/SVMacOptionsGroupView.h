#pragma once

#include "platform/foundation/Binding.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVIndentationView;
class QLabel;
class SVMacActionPopup;

// The collapsible frame of a group inside an option section: a header with the disclosure button and the
// title; while collapsed, a one-line summary of the group's values (faint, cut off with an ellipsis, the whole
// text as its tooltip); while expanded, the action menu at the trailing edge when the group has items; and
// below, indented, the group's controls. The expanded flag is the caller's, reached through the binding.
//
// Nothing is asked of the caller when the group is made: the summary is asked each time a collapsed header is
// brought up to date (refresh()), and the controls are made the first time the group shows expanded. The
// owner calls refresh() when the flag or the summary may have changed elsewhere; a click on the disclosure
// button refreshes by itself.
class SVMacOptionsGroupView : public QWidget {
public:
    using Summary = std::function<QString()>;
    using Content = std::function<std::vector<QWidget *>()>;

    static constexpr double defaultPadding = 4;
    static constexpr int headerSpacing = 12;
    static constexpr int contentSpacing = 12;
    static constexpr int indentation = 12;
    static constexpr int bodyPadding = 4;
    static constexpr double summaryOpacity = 0.33;

    SVMacOptionsGroupView(platform::Binding<bool> isExpanded, const QString &label, Summary summary,
                          double padding = defaultPadding,
                          std::optional<HVMenuItemSpecs> actionMenuItems = std::nullopt, Content content = {},
                          QWidget *parent = nullptr);
    ~SVMacOptionsGroupView() override;

    QString label() const { return m_label; }
    double padding() const { return m_padding; }
    bool isExpanded() const;
    void refresh();

    HVDisclosureButton *disclosureButton() const { return m_button; }
    // Shown only while collapsed.
    QLabel *summaryLabel() const { return m_summary; }
    // Shown only while expanded, when the group has menu items.
    SVMacActionPopup *actionPopup() const { return m_popup; }
    // The indented block of the controls; none until the group first shows expanded.
    HVIndentationView *contentView() const { return m_content; }
    QWidget *body() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildContent();

    QString m_label;
    Summary m_summaryText;
    double m_padding;
    std::optional<HVMenuItemSpecs> m_actionMenuItems;
    Content m_makeContent;
    HVDisclosureView *m_disclosure = nullptr;
    HVDisclosureButton *m_button = nullptr;
    QLabel *m_summary = nullptr;
    SVMacActionPopup *m_popup = nullptr;
    QWidget *m_body = nullptr;
    HVIndentationView *m_content = nullptr;
    // Brought up to date while hidden, and not hidden since: showing it asks nothing again.
    bool m_freshWhileHidden = false;
};

// A faint band behind a run of related controls, padded above and below and reaching across the whole width of
// the panel: white at 4 % opacity in the dark scheme, black at 7 % otherwise, times `strength`.
class SVSubGroupBox : public QWidget {
public:
    static constexpr double defaultPadding = 16;
    // Wide enough to cross any panel.
    static constexpr double bandWidth = 1500;

    explicit SVSubGroupBox(QWidget *content, double padding = defaultPadding, double strength = 1.0,
                           QWidget *parent = nullptr);

    static QColor bandColor(bool darkScheme, double strength);
    QWidget *content() const { return m_content; }
    double padding() const { return m_padding; }
    double strength() const { return m_strength; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_content;
    double m_padding;
    double m_strength;
};

// The content in a band of full strength.
SVSubGroupBox *subGroupBox(QWidget *content, double padding = SVSubGroupBox::defaultPadding);
