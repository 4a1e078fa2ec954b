#pragma once

#include "SVMacToolbarProgressView.h"
#include "SVMacToolbarViewController.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class HVButtonGroup;
class SVMacToolbarRectButton;
class SVMacToolbarRoundButton;

// The toolbar strip between the stage row and the storyboard: the authoring tools on the left (the
// progress view in their place during playback), the sidebar tabs on the right, and four round playback
// buttons centred over the stage. It keeps no state of its own: everything comes from its controller,
// re-read a turn after the controller, the modifier keys or the appearance announce a change, and every
// click goes back to the controller.
class SVMacToolbarView : public QWidget {
public:
    static constexpr double minimumToolbarWidth = 1200;
    static constexpr double toolbarHeight = 52;

    explicit SVMacToolbarView(const std::shared_ptr<SVMacToolbarViewController> &controller, QWidget *parent = nullptr);
    ~SVMacToolbarView() override;

    // Reads the controller and updates every control now.
    void refresh();
    // Ends text editing in the document window, if a text field is being edited there.
    void resignFirstResponder();

    QColor strokeColor() const;
    QColor upperBevelColor() const;
    QColor backgroundColor() const;
    QColor lowerBevelColor() const;

    HVButtonGroup *authoringTools() const { return m_authoringTools; }
    HVButtonGroup *sidebarTabSwitcher() const { return m_tabSwitcher; }
    QWidget *playbackButtons() const { return m_playbackButtons; }
    // Present during playback while the controller offers a running playback.
    SVMacToolbarProgressView *progressView() const { return m_progressView.data(); }
    SVMacToolbarRectButton *authoringButton(int index) const { return m_authoringButtons.at(size_t(index)); }
    SVMacToolbarRectButton *tabButton(SVMacToolbarViewController::SidebarTab tab) const
    {
        return m_tabButtons.at(size_t(tab));
    }
    SVMacToolbarRoundButton *playbackButton(int index) const { return m_roundButtons.at(size_t(index)); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void scheduleRefresh();
    void updatePlaybackTools(SVMacToolbarViewController &controller);
    void updatePlaybackButtons(SVMacToolbarViewController &controller);
    void layoutRow();
    // Every button ends text editing first, then acts on the controller if it is still there.
    std::function<void()> click(std::function<void(SVMacToolbarViewController &)> act);

    std::weak_ptr<SVMacToolbarViewController> m_controller;
    HVButtonGroup *m_authoringTools;
    HVButtonGroup *m_tabSwitcher;
    QWidget *m_playbackButtons;
    std::array<SVMacToolbarRectButton *, 5> m_authoringButtons{};
    std::array<SVMacToolbarRectButton *, 5> m_tabButtons{};
    std::array<SVMacToolbarRoundButton *, 4> m_roundButtons{};
    QPointer<SVMacToolbarProgressView> m_progressView;
    const void *m_progressIdentity = nullptr;
    double m_stageViewWidth = 300;
    bool m_refreshScheduled = false;
    std::vector<platform::Cancellable> m_subscriptions;
};
