#pragma once

#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

class SVMacDocument;

// Makes a standalone player of one slideshow: the player template "SlidoviaPlayer.zip" (a folder
// "SlidoviaPlayer.app" holding our player program) is unpacked, the folder is named after the document
// ("My Show.svs" gives "My Show.app") and the document's content ("Slideshow.plist", "Files", "Cache") is
// copied into it, beside the player, which opens and plays it full screen.
class SVPlayerMakerController : public std::enable_shared_from_this<SVPlayerMakerController> {
public:
    // Why a player could not be made (besides the document's and the file system's own errors).
    class Error : public std::runtime_error {
    public:
        enum class Code { missingTemplate, unpackFailed, playerExists };
        Error(Code code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}
        Code code() const { return m_code; }

    private:
        Code m_code;
    };
    // None on success.
    using CompletionHandler = std::function<void(std::exception_ptr error)>;

    static constexpr const char *templateName = "SlidoviaPlayer.zip";
    static constexpr const char *templateFolder = "SlidoviaPlayer.app";

    SVPlayerMakerController(std::shared_ptr<SVMacDocument> document, QUrl tmpFolderURL);

    // Makes the player in the folder. An item of the player's name already there is replaced only when
    // `replaceExisting` says the user agreed; otherwise the handler gets Error (playerExists) and the item
    // stays. The handler is called once; the temporary folder is gone by then.
    void save(const QUrl &destinationFolder, bool replaceExisting, CompletionHandler completionHandler);

    // The template beside the program; the build puts it there.
    QUrl defaultZipURL() const;
    void setTemplateURL(const QUrl &url) { m_templateURL = url; }
    // "My Show.svs" becomes "My Show.app"; no file gives "Untitled.app".
    QString playerName() const;

    // Unpacks the archive into the folder; throws Error (unpackFailed) for an archive that cannot be read
    // or holds an entry that would land outside the folder.
    static void unzip(const QUrl &archive, const QUrl &folder);

private:
    void embedSlideshowContent(const QUrl &player, CompletionHandler completionHandler);
    static void copyContentFiles(const QUrl &package, const QUrl &player);
    void finish(const CompletionHandler &completionHandler, std::exception_ptr error);

    std::shared_ptr<SVMacDocument> m_document;
    QUrl m_tmpFolderURL;
    QUrl m_templateURL;
};
