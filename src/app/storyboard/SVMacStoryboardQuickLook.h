#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;
class SVMacDocumentViewController;
class SVMediaObject;

// The storyboard's quick look at the media of its selected layers and audio items in the program's preview
// window. While the storyboard controls the window, the window follows the layer and audio selection and
// the keys typed in it go to the storyboard's view, so that the storyboard keeps working from the
// keyboard while the preview is in front. Main thread only.
class SVMacStoryboardQuickLook {
public:
    // The pane is held weakly; `keyTarget` gives the widget that takes the keys (unset: the pane's view).
    explicit SVMacStoryboardQuickLook(SVMacDocumentViewController &pane, std::function<QWidget *()> keyTarget = {});
    ~SVMacStoryboardQuickLook();

    // The selected layers that are media objects in selection order, then the selected audio items; empty
    // without a document or authoring controller.
    std::vector<std::shared_ptr<SVMediaObject>> selectedMediaObjects() const;
    // The object's file in the document's package (or working folder); none when the document holds no
    // copy of it. A location read from the document is never opened.
    static std::optional<QUrl> url(const SVMediaObject &object);
    QList<QUrl> selectedMediaFileURLs() const;

    // Hides the window while it is shown, shows it otherwise.
    void toggle();
    // Shows the selected files with the storyboard as the window's controller; the widget that had the
    // keyboard focus in the document window keeps it.
    void show();
    void hide();
    // Shows the selection's files again while the window is shown under the storyboard's control; creates
    // no window.
    void update();
    // The storyboard controls the preview window that is shown.
    bool isControllingVisibleWindow() const;

    // A key press or release typed in the window, sent on to the storyboard's view; false without one.
    bool handle(QKeyEvent &event);

private:
    std::shared_ptr<SVMacDocumentViewController> pane() const;
    void log(const char *operation, bool verbose) const;

    std::weak_ptr<SVMacDocumentViewController> m_pane;
    QString m_instanceIdentifier;
    std::function<QWidget *()> m_keyTarget;
    platform::NotificationCenter::Token m_selectionObservation;
};
