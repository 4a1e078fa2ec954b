#pragma once

#include "content/HVRemoteResourcesDownload.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
namespace SVMacContentPackageWidgets {
class Thumbnail;
}

// What the rows of the downloads list ask of the window around them.
struct SVMacDownloadsActions {
    // Asks whether to go on (the uninstall alert); none set: a modal alert.
    std::function<bool(const QString &title, const QString &message, const QString &okButton)> confirm;
    // None set: the log.
    std::function<void(const QString &name, const QVariantMap &properties)> reportEvent;
};

// One package of the downloads list: its icon, title with a state mark, description, file count and size,
// progress while it loads, and the one action that fits its state. When a disk had no room for the package,
// a line under the description says so.
class SVMacRemoteResourcePackageView : public QWidget {
public:
    enum class Action { cancel, none, uninstall, downloadAgain, downloadChoosingFolder, download };
    enum class Mark { none, error, installed };

    // The first rule that holds: running cancels; an installed package of the new-packages list offers
    // nothing; an installed package uninstalls, or downloads again when it asks for a folder; otherwise it
    // downloads, asking for a folder or not.
    static Action action(bool running, bool installed, bool isNew, bool promptsForFolder);
    // The button's text key; empty for no button.
    static QString actionKey(Action action);
    // An error before the check mark of an installed package.
    static Mark mark(bool failed, bool installed);

    SVMacRemoteResourcePackageView(HVRemoteResourcesController::PackagePtr package, bool isNew,
                                   HVRemoteResourcesController &controller, SVMacDownloadsActions actions = {},
                                   QWidget *parent = nullptr);
    ~SVMacRemoteResourcePackageView() override;

    const HVRemoteResourcesController::PackagePtr &package() const { return m_package; }
    bool isNew() const { return m_isNew; }
    QString title() const;
    QString description() const;
    // "3 files (1.2 MB)"
    QString fileInfo() const;
    bool isInstalled() const;
    bool isFailed() const;
    Action currentAction() const;
    Mark currentMark() const;
    // The text of the state mark as shown, empty when none.
    QString markText() const;
    // The line under the description, empty when none: what the user can do about the last failure.
    QString messageText() const;
    static QString messageText(const HVRemoteResourcesError &error);
    // What uninstalling removes, counted as the user knows it: the slideshows or snippets a folder of the
    // package holds each count, "3 snippets" for a pack of three intros, "1 slideshow" for a demo; what is
    // neither counts as files.
    QString removedItemsText() const;
    QLabel *messageLabel() const { return m_message; }
    QPushButton *button() const { return m_button; }
    QProgressBar *progressBar() const { return m_progress; }
    const HVRemoteResourcesDownload &download() const { return m_download; }
    const QImage &thumbnailImage() const;

    void startDownload();
    void cancel();
    // Asks, then removes the installed files; a failure is shown in the row and the package stays installed.
    void uninstall();
    void loadThumbnail();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void report(const QString &name);

    HVRemoteResourcesController::PackagePtr m_package;
    bool m_isNew;
    HVRemoteResourcesController &m_controller;
    SVMacDownloadsActions m_actions;
    HVRemoteResourcesDownload m_download;
    std::optional<HVRemoteResourcesError> m_uninstallError;
    bool m_thumbnailRequested = false;
    SVMacContentPackageWidgets::Thumbnail *m_thumbnail = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_mark = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_fileInfo = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_button = nullptr;
    std::vector<platform::Cancellable> m_observers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
