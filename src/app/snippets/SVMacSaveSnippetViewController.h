#pragma once

#include "controls/SVModalSheetController.h"

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVDocument;
class SVMacAuthoringDocument;
struct SVPaneContext;

// Save as Snippet: a sheet on the document window in which the user names a snippet, gives its creator's
// address, its resize behaviour and whether it fits every stage format, and chooses whether the whole
// slideshow or only its selected slides become the snippet (the preference "saveSnippetMode"). OK writes a
// copy of that slideshow into the user's own snippets folder under a file name made from the entries,
// carrying the snippet's identifier, creator, names and resize behaviour, and tags the written file with
// the identifier as the extended attribute "user.com.halvorn.slidovia.snippet.identifier" (nothing is
// tagged where the file system keeps no user attributes).
//
// The typed name never leads out of the folder: separators and control characters become "-", a name
// that is blank or would make a hidden file is refused with a message, and the target must lie directly in
// the folder. A save that fails after the sheet has closed is shown over the document's window; the file
// is tagged only once it has been written. Main thread only.
class SVMacSaveSnippetViewController : public SVModalSheetController {
public:
    // The table of the sheet's own texts; the texts it shares with the slideshow settings come from
    // settingsStringTable.
    static const QString stringTable;
    static const QString settingsStringTable;
    // The extended attribute's name below the "user." namespace.
    static const QString &identifierAttribute;

    // Where the user's own snippets go ("MY-SNIPPETS"); none when there is no such folder.
    using SnippetsFolder = std::function<std::optional<QUrl>()>;
    // The snippets controller's "MY-SNIPPETS", made when missing.
    static std::optional<QUrl> defaultUserSnippetsFolder();

    // The menu item "file.save-snippet": always enabled, it opens the sheet for the context's document.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context,
                                               SnippetsFolder folder = &defaultUserSnippetsFolder);
    // Shows the sheet on the document's window, with its usage event logged; nothing without a window.
    static void showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document,
                          const SnippetsFolder &folder = &defaultUserSnippetsFolder);
    // The controller with its fields prefilled from the document: the display name without ".svs", the
    // creator of the snippet info (else the settings' e-mail, else their web address), the resize
    // behaviour and the universal flag.
    static std::shared_ptr<SVMacSaveSnippetViewController> make(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                                                std::optional<QUrl> userSnippetsFolder);
    ~SVMacSaveSnippetViewController() override;

    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_document.lock(); }
    const std::optional<QUrl> &userSnippetsFolder() const { return m_userSnippetsFolder; }

    // ---- The sheet's entries; each change is announced by objectWillChange() ----
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &creatorURL() const { return m_creatorURL; }
    void setCreatorURL(const QString &creatorURL);
    // A raw resize behaviour of the settings: 0 none, 1 crop, 2 letterbox.
    qint64 resizeBehavior() const { return m_resizeBehavior; }
    void setResizeBehavior(qint64 resizeBehavior);
    bool universal() const { return m_universal; }
    void setUniversal(bool universal);
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // ---- Derived, computed on each use ----
    // The positions of the selected slides, ascending; empty without a document or a selection.
    std::vector<qsizetype> selectionIndexes() const;
    // The file name of the snippet for the entries and the document's stage size; none for a refused name.
    std::optional<QString> filename() const;
    // The file in the user's snippets folder; none without the folder or for a refused name.
    std::optional<QUrl> fileURL() const;
    // The reversed creator domain, "snippet." and the file name's stem; "" for a refused name.
    QString snippetIdentifier() const;

    // The file name for a typed name: lowercased, blanks as "-", every ".svs" taken out of a name that ends
    // with it, separators and control characters as "-", then "-universal" or "-<width>x<height>" and
    // ".svs". None when the name is blank or its file would be hidden (it starts with ".").
    static std::optional<QString> filename(const QString &name, bool universal, qint64 width, qint64 height);
    // "three.two.one." for a creator "one.two.three" (with "http://", "https://", "mailto://" and "www://"
    // taken out first; nothing for a creator without a "."), then "snippet." and the file name without ".svs".
    static QString snippetIdentifier(const QString &creatorURL, const QString &filename);
    // The file named `filename` directly inside `folder`; none when the name would lead anywhere else.
    static std::optional<QUrl> target(const QUrl &folder, const QString &filename);

    // Without a snippets folder the sheet closes; a refused name keeps it open with a message; an existing
    // file is replaced only when the user chooses Replace. Then the sheet closes and the snippet is saved.
    void ok() override;
    // Closes the sheet; nothing is written, nothing of the document changes.
    void cancel() override;
    // Writes the snippet to the URL: the open document itself (save mode 0) or a clone of its selected
    // slides (save mode 1), given the sheet's values, as a copy (the document's own file stays). On success
    // the file is tagged with the identifier; a failure is shown over the document's window.
    void saveSnippet(const QUrl &url);

protected:
    QWidget *loadView() override;
    // Titles the sheet's window and gives the keyboard to the name.
    void viewWillAppear() override;

private:
    SVMacSaveSnippetViewController(std::weak_ptr<SVMacAuthoringDocument> document,
                                   std::optional<QUrl> userSnippetsFolder);
    // The document to write in the current save mode; none (with the reason shown) when the clone fails.
    std::shared_ptr<SVDocument> documentToWrite(const std::shared_ptr<SVMacAuthoringDocument> &document);

    std::weak_ptr<SVMacAuthoringDocument> m_document;
    std::optional<QUrl> m_userSnippetsFolder;
    QString m_name;
    QString m_creatorURL;
    qint64 m_resizeBehavior = 1;
    bool m_universal = false;
    platform::Subject<> m_objectWillChange;
};
