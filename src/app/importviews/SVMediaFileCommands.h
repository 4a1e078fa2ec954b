#pragma once

#include "pane/SVPaneContext.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class SVMediaObject;
namespace platform {
class HVPopover;
struct Notification;
} // namespace platform

// What the user does with the file behind a layer or a sound of a document window: its information in a
// panel or beside a view, a quick look at the selected media, the file shown in the file manager, another
// file put in its place.
class SVMediaFileCommands : public std::enable_shared_from_this<SVMediaFileCommands> {
public:
    // Over the window's context; `isClosed` tells when the document no longer answers.
    static std::shared_ptr<SVMediaFileCommands> make(SVPaneContext context, std::function<bool()> isClosed);
    ~SVMediaFileCommands();
    SVMediaFileCommands(const SVMediaFileCommands &) = delete;
    SVMediaFileCommands &operator=(const SVMediaFileCommands &) = delete;

    // Posted with userInfo "object" holding a file URL: every open document shows the file's information.
    static const QString showInfoNotification;
    static void postShowInfo(const QUrl &url);
    // From now on this window answers showInfoNotification.
    void observeShowInfo();

    // The object's original file (else its package copy) with the object's own metadata; beside the view
    // when one is given, else in a panel of its own.
    void showInfo(const std::shared_ptr<SVMediaObject> &object, QWidget *attachedToView = nullptr);
    void showInfo(const std::shared_ptr<SVMediaObject> &object, const QUrl &url,
                  const platform::PlistDictionary &metadata, QWidget *attachedToView);
    void showInfo(const platform::Notification &notification);
    // The information window shown last; none when it has closed.
    QWidget *infoWindow() const;
    // The files of the selected layers and sounds in the preview window.
    void showQuicklookPanel();
    // The original file, or the package copy when the original is gone or Option (Alt) is held down.
    void revealMediaFile(const std::shared_ptr<SVMediaObject> &object);
    void revealMediaFile(const std::shared_ptr<SVMediaObject> &object, bool optionKeyDown);
    void revealMediaFile(const std::optional<QUrl> &url);
    // Lets the user pick a file of the object's kind and puts it in place; the completion is not called when
    // nothing happens (no object, no controller, cancelled).
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &object,
                          std::function<void(std::exception_ptr)> completionHandler = {});

    struct MediaFileChoice {
        std::optional<QUrl> startFolder;
        QString allowedType;
        QString message;
        QString buttonTitle;
    };
    // Seams of the file dialog, the file manager and the error alert. Unset: the platform's.
    std::function<std::optional<QUrl>(const MediaFileChoice &choice)> chooseMediaFile;
    std::function<void(const QUrl &folder)> openInFileManager;
    std::function<void(std::exception_ptr error)> presentError;

private:
    SVMediaFileCommands(SVPaneContext context, std::function<bool()> isClosed);
    QWidget *window() const;

    SVPaneContext m_context;
    std::function<bool()> m_isClosed;
    platform::NotificationCenter::Token m_showInfoObserver;
    QPointer<QObject> m_infoWindow;
    std::unique_ptr<platform::HVPopover> m_infoPopover;
    int m_infoWindowCascade = 0;
};
