#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class SVMacAuthoringDocument;
class SVMacWindowedAuthoringDocument;
class SVMacDocumentChooserView;

// The application's document controller: makes, opens, saves and closes the documents and keeps the open
// ones and the recently used ones. New documents start from the document chooser, which comes back when
// the last document has closed. Main thread only.
class SVMacDocumentController {
public:
    static SVMacDocumentController &shared();

    const std::vector<std::shared_ptr<SVMacWindowedAuthoringDocument>> &documents() const { return m_documents; }
    // The document of the active window, else the most recently shown one; none without documents.
    std::shared_ptr<SVMacWindowedAuthoringDocument> currentDocument() const;
    std::shared_ptr<SVMacWindowedAuthoringDocument> frontDocument() const { return currentDocument(); }
    // The open document whose package is at the address (compared as cleaned, absolute paths).
    std::shared_ptr<SVMacWindowedAuthoringDocument> documentForURL(const QUrl &url) const;
    // The package a chosen path names: the folder itself, or the folder of a chosen "Slideshow.plist".
    static QUrl packageURL(const QString &path);

    // ---- New documents and the chooser ----
    // The New command: shows the chooser; when it is shown already, nothing happens.
    void showChooser();
    // A new untitled document with its window, opened zoomed; the chooser closes first.
    std::shared_ptr<SVMacWindowedAuthoringDocument> newDocument();
    // On a later turn of the main queue: shows the chooser when no document is open and the rating prompt
    // is not asking.
    static void presentChooserIfNeeded();
    HVBorderlessWindow *chooserWindow() const { return m_chooserWindow.data(); }
    void closeChooser();
    // Whether the chooser closes when another window becomes active; the chooser's download cell turns it
    // off while it works.
    static bool autoCloseChooserWindow;
    // The chooser belongs to the running program: a controller driven without it (tests, tools) shows none.
    bool presentsChooser = false;
    // The chooser's selected pane, kept in the user defaults.
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    static constexpr const char *selectedTabKey = "SVMacDocumentController_selectedTab";
    // The selection kept in the user defaults; a stored value of the wrong type reads as 0.
    static int storedSelectedTab();
    // Another window became active: the chooser closes (unless it is that window).
    void windowDidBecomeKey(const QWidget *window);
    void updateAppearance();

    // ---- Opening ----
    // Closes the chooser, asks for a package with the open panel and opens it; a failure is shown to the
    // user, and the chooser comes back when nothing opened.
    void openDocument();
    // Closes the chooser, then opens the package at the address, or brings its window to the front when it
    // is open already. A package of the program's content (a demo, a tutorial show, anything installed among
    // it) opens as an untitled copy, as a template does: its first save asks where to go, and nothing is ever
    // saved into the content, which a later download replaces and an uninstall removes. Throws the document's
    // error when the package cannot be read; nothing opens then.
    std::shared_ptr<SVMacWindowedAuthoringDocument> openDocument(const QUrl &url);
    // Whether the package lies among the content the program installs (the content packages' install folder).
    static bool isContentPackage(const QUrl &package);
    // The same, showing the error to the user instead of throwing; none on failure.
    std::shared_ptr<SVMacWindowedAuthoringDocument> openDocumentPresentingError(const QUrl &url);
    // A recent slideshow chosen in the chooser: opened as above, or, when its package is no longer there, the
    // user is told that it cannot be found and may take it off the recent list.
    void openRecentDocument(const QUrl &url);
    // A new untitled document with the contents of the package at the address.
    std::shared_ptr<SVMacWindowedAuthoringDocument> duplicateDocument(const QUrl &url);
    // The package being duplicated, while the duplicate is read; none otherwise.
    static std::optional<QUrl> duplicateDocumentURL() { return s_duplicateDocumentURL; }
    // At start: every copy that a session which ended without closing its document left in
    // SVAutosaveRecovery::folder() (no running program holds it) is reopened as an edited, untitled
    // document that keeps the copy and remembers the package the copy was made of. A copy that cannot be
    // read is set aside (renamed, kept) with a line in the log, and the others go on. Answers the
    // documents reopened.
    std::vector<std::shared_ptr<SVMacWindowedAuthoringDocument>> reopenAutosavedDocuments();

    // ---- Recent documents (File > Open Recent) ----
    // Most recent first; packages that no longer exist are left out.
    QList<QUrl> recentDocumentURLs() const;
    // The same with the packages that have gone, which the chooser lists as not readable.
    QList<QUrl> recentDocumentURLsIncludingMissing() const;
    void noteNewRecentDocumentURL(const QUrl &url);
    void removeRecentDocumentURL(const QUrl &url);
    void clearRecentDocuments();
    static constexpr const char *recentDocumentsKey = "SVMacDocumentController_recentDocuments";
    static constexpr int maximumRecentDocumentCount = 10;

    // ---- Saving and closing (the File menu's commands) ----
    // Saves in place; a document never saved asks for a place first. `done` learns whether it was written.
    void saveDocument(const std::shared_ptr<SVMacAuthoringDocument> &document,
                      std::function<void(bool saved)> done = {});
    // Asks for a new package and saves the document there: beside its package, under the name of its
    // slideshow; a reopened copy offers the place and name of the package it was made of.
    void saveDocumentAs(const std::shared_ptr<SVMacAuthoringDocument> &document,
                        std::function<void(bool saved)> done = {});
    // Asks, then reads the saved package again, dropping the unsaved changes.
    void revertDocument(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // Closes the document, asking first about unsaved changes.
    void closeDocument(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document);
    // Before the program quits: asks every edited document in turn. True when all have closed; a Cancel
    // keeps the rest open.
    bool closeAllDocuments();
    // The Quit command: asks every edited document, and quits once all have closed.
    void quit();
    // Once the event loop has ended, before the application object goes: every sheet, every document (without
    // asking) and the chooser close, nothing opens any more, and what waits to be deleted, and the work queued
    // for it, is done while the application is still there.
    void closeEverythingAtExit();
    // The session ends (SIGTERM, SIGHUP): every import under way stops at its next file and inserts what it
    // brought in, given at most `allowance` for that; then every document keeps its changes without asking
    // (writeRecoveryCopyNow(): the show saved in place while it saves automatically, else the copy kept for
    // the next start).
    void keepDocumentsAsTheSessionEnds(std::chrono::milliseconds allowance);
    bool isQuitting() const { return m_quitting; }

    // Takes a document made elsewhere into the list, gives it the window hooks and shows its window.
    void addDocument(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document);
    void removeDocument(const SVMacAuthoringDocument &document);

    // Called when the last document has closed.
    std::function<void()> lastDocumentClosed;
    // Nothing is open any more, no document and no chooser: the program quits here.
    std::function<void()> nothingLeftOpen;

protected:
    SVMacDocumentController();

private:
    void chooserWillClose();
    // The demo and tutorial lists in the chooser's segments, with their counts.
    void addSampleSlideshows(SVMacDocumentChooserView &chooser);
    void checkWhetherAnythingIsOpen();
    void presentOpenError(const QUrl &url, const std::exception_ptr &error);
    // A new untitled document with the contents of a package, edited (closing it asks whether to keep it)
    // unless it is a template's copy. Throws the document's error.
    static std::shared_ptr<SVMacWindowedAuthoringDocument> readUntitled(const QUrl &package, bool edited = true);
    // The window's title follows the document's name and shows its unsaved changes.
    void followWindowTitle(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document);

    static std::optional<QUrl> s_duplicateDocumentURL;

    std::vector<std::shared_ptr<SVMacWindowedAuthoringDocument>> m_documents;
    std::vector<std::pair<const SVMacWindowedAuthoringDocument *, std::vector<platform::Cancellable>>> m_windowTitles;
    QPointer<HVBorderlessWindow> m_chooserWindow;
    // The chooser's segments follow the counts of the sample lists while it is open.
    std::vector<platform::Cancellable> m_chooserObservers;
    int m_selectedTab = 0;
    std::vector<platform::Cancellable> m_observers;
    bool m_quitting = false;
    // A request to show the chooser waits on the main queue.
    bool m_chooserPending = false;
};
