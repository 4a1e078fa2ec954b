#pragma once

#include "pane/SVMacDocumentViewController.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class SVMacSingleMediaBrowserView;

namespace platform::mediabrowser {
class Library;
class UIState;
} // namespace platform::mediabrowser

// A media browser of one kind in the document window's sidebar: the shared library of its media type (its
// title: "image", "movie", "audio" or the snippet type "com.halvorn.slidovia", compared exactly) in a
// single-library browser, with a browsing state of its own kept under "HVMediaBrowser-" and the media type.
// It registers with the document it is handed and does nothing on the document's open, save or close:
// the libraries are shared by every window. A title of no media type shows no browser. Main thread.
class SVMediaBrowserViewController : public SVMacDocumentViewController {
public:
    static constexpr double thumbnailSize = 150;

    explicit SVMediaBrowserViewController(QString title);

    const QString &title() const { return m_title; }
    const QString &mediaType() const { return m_title; }
    // The library of the media type, none for another title.
    static std::shared_ptr<platform::mediabrowser::Library> libraryFor(const QString &mediaType);
    static QString prefsKeyPrefix(const QString &mediaType) { return QStringLiteral("HVMediaBrowser-") + mediaType; }
    // None until the view is loaded, and for a title of no media type.
    const std::shared_ptr<platform::mediabrowser::UIState> &uiState() const { return m_uiState; }
    // The browser the view shows; none until the view is loaded, and for a title of no media type.
    SVMacSingleMediaBrowserView *browserView() const { return m_browser; }

    void setDocument(const std::shared_ptr<SVDocument> &document) override;

    // Where usage events go ("mediaBrowser" with its "type"); the program installs it.
    static std::function<void(const QString &name, const QVariantMap &properties)> &usageReporter();
    // Installs, once, what the browsers ask of the program: the source switches of the preferences, Quick Look
    // in the preview window and the snippet preview panel.
    static void installProgramHooks();

protected:
    QWidget *loadView() override;

private:
    QString m_title;
    std::shared_ptr<platform::mediabrowser::UIState> m_uiState;
    SVMacSingleMediaBrowserView *m_browser = nullptr;
};
