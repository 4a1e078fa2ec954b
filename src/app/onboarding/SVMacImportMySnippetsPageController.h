#pragma once

#include "SVMacOnboardingPageController.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The onboarding page that copies the user's own snippets of the previous major version into this
// version's MY-SNIPPETS. The old folder is "Slidovia5/Snippets/MY-SNIPPETS" in the user's data folder
// (the XDG data home), the previous version's counterpart of this version's snippet tree. Going forward
// asks the user to pick that folder and imports only when exactly it was picked.
//
// The copy never leaves the old folder: an entry that is a link is passed over, links inside a snippet
// are kept only where they point to a place inside that snippet, and anything that is not a folder, a
// plain file or such a link is left out. A snippet whose name is already taken in MY-SNIPPETS is skipped,
// never overwritten. Each snippet is copied under a hidden temporary name and renamed into place only when
// complete, so a failed copy leaves nothing behind; the others are copied all the same, and the failures
// are reported to the onboarding window, which shows them on its error page.
class SVMacImportMySnippetsPageController : public SVMacOnboardingPageController {
public:
    // True once the user cancelled the page or imported; the onboarding reset removes it.
    static constexpr const char *ignorePrefsKey = "SVMacImportMySnippetsPageController-ignore";

    // Answers the folder the user picked, or none; tests put theirs in place of the dialog.
    using FolderChooser = std::function<std::optional<QString>(const QString &startFolder)>;
    // Shows a critical message with the given title; tests put theirs in place of the message box.
    using Alert = std::function<void(const QString &title)>;
    static void setFolderChooser(FolderChooser chooser);
    static void setAlert(Alert alert);

    // The previous version's MY-SNIPPETS; none without a data folder.
    static std::optional<QString> sourceFolder();
    // sourceFolder() when something exists there (computed anew on every call).
    static std::optional<QString> srcURL();
    // This version's MY-SNIPPETS, of the shared snippets controller.
    static std::optional<QString> destinationFolder();
    // Offered while the user neither cancelled nor imported, and the old folder holds a snippet that is not
    // in MY-SNIPPETS yet.
    static bool shouldShow();
    // Stores false under the key: the page is offered again.
    static void reset();

    // The names of the snippets that an import from `source` to `destination` would copy: entries named
    // "*.svs" (the extension in exactly these letters) that are folders, not links, and whose name is free in
    // the destination. Empty when the source cannot be listed.
    static QStringList importableSnippets(const QString &source, const QString &destination);

    struct ImportResult {
        QStringList copied;
        // "<name>: <reason>" of each snippet that could not be copied.
        QStringList failures;
    };
    // Copies every importable snippet. Throws platform::FileError when the destination cannot be made or
    // the source cannot be listed; a snippet that fails to copy is removed again and named in `failures`.
    static ImportResult importSnippets(const QString &source, const QString &destination);

    QString title() const override;
    QWidget *view() override;
    bool wantsCancelButton() const override { return true; }
    void willCancel(Completion completion) override;
    bool canGoForward() const override { return true; }
    std::optional<QString> goForwardButtonTitle() const override;
    void willGoForward(Completion completion) override;

    // Runs the folder chooser from `startFolder`; none when the user dismissed it.
    static std::optional<QString> selectFolder(const QString &startFolder);
};
