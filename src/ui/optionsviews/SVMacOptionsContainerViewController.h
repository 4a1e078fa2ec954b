#pragma once

#include "SVMacOptionsContainerViewControllerState.h"
#include "SVMacOptionsView.h"
#include "SVOptionsContext.h"

#include "controllers/SVControllerProtocol.h"
#include "platform/foundation/HVCleanupPool.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class SVTransitionObjectsController;

// The controller of the sidebar's options tab, one per document window. It registers with its document and
// follows its mode and closing (the panel is disabled in playback and from the start of closing); hosts the
// options view with the window's options context (SVOptionsContext); keeps the panel's state; opens a
// section whenever the selection of its kind changes and is not empty, and closes it when that selection
// becomes empty (coalesced per kind on the main queue); and gives the transition selection one property
// controller per value, so that an edit of one value redraws only that value's controls.
//
// viewWillAppear() runs each time the tab is about to show: the controller's own view calls it when the
// program shows it (a switch of the sidebar's page to it, the window showing with it). Main thread only.
class SVMacOptionsContainerViewController : public platform::ViewController,
                                            public SVControllerProtocol,
                                            public HVInstanceInfoMixin {
public:
    using State = SVMacOptionsContainerViewControllerState;

    // The keys of the transition selection's property controllers, in registration order.
    static const QStringList &transitionPropertyKeys();
    // Registers one property controller per key of transitionPropertyKeys() on the transition selection,
    // whose own announcements are switched off; the lock and the type announce on its behalf.
    static void
    registerTransitionPropertyControllers(const std::shared_ptr<SVTransitionObjectsController> &transitions);
    // The identifier under which the flag updates of a kind are coalesced.
    static QString autoExpandIdentifier(const QString &kind);

    SVMacOptionsContainerViewController();
    ~SVMacOptionsContainerViewController() override;

    const std::shared_ptr<State> &state() const { return m_state; }
    // The hosting view ("SVMacOptionsView"), or none before it is installed and after cleanup.
    SVMacOptionsView *hostingView() const { return m_hostingView.data(); }
    // The selection observers of auto-expansion: one for each of the seven kinds once the tab has shown.
    std::size_t observerCount() const { return m_observers.size(); }

    // What the window does for the sections' File groups; handed to the options context of the next view.
    void setMediaFileActions(SVMediaFileActions actions) { m_mediaFileActions = std::move(actions); }
    void setShowsPseudo3D(std::function<bool()> shows) { m_showsPseudo3D = std::move(shows); }
    void setWindowActions(SVOptionsWindowActions actions) { m_windowActions = std::move(actions); }

    void viewWillAppear();
    void installView();
    void cleanupView();
    void setupAutoExpand();
    void optimizeTransitionOptions();

    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override;
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override;
    void documentWillClose() override;

protected:
    QWidget *loadView() override;

private:
    class ShowWatcher;

    std::shared_ptr<State> m_state = std::make_shared<State>();
    QPointer<SVMacOptionsView> m_hostingView;
    std::vector<platform::NotificationCenter::Token> m_observers;
    HVCleanupPool m_handlers;
    SVMediaFileActions m_mediaFileActions;
    std::function<bool()> m_showsPseudo3D;
    SVOptionsWindowActions m_windowActions;
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
