#pragma once

#include "webserver/HVWebServer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SVDocument;
class SVMacAuthoringDocument;
class SVSlideObject;

// The web server that knows the open documents: their list as JSON, and each slide's preview and escaped
// notes. The routes need pairing; they read the documents on the server object's thread (the main thread)
// at every request, and encode previews as JPEG on a worker.
class SVWebServer : public HVWebServer {
public:
    SVWebServer(std::optional<HVCertificateIdentity> identity, std::optional<QSslCertificate> caCertificate);

    // The document whose slides the remote pages show; held weakly.
    std::shared_ptr<SVMacAuthoringDocument> currentDocument() const { return m_currentDocument.lock(); }
    void setCurrentDocument(const std::shared_ptr<SVMacAuthoringDocument> &document) { m_currentDocument = document; }

    // The open documents of the document controller, in its order.
    std::vector<std::shared_ptr<SVDocument>> documents() const;
    // Per document its settings' "id", "title", "subtitle", "author" and "organization".
    QList<QHash<QString, QString>> documentsInfo() const;
    // documentsInfo() as a JSON array of objects.
    std::optional<QString> documentsJSON() const;
    // "current" in any case names the current document; another id an open document's settings id exactly.
    std::shared_ptr<SVDocument> document(const QString &id) const;
    // The slide at the index; none without a document or with an index out of range.
    static std::shared_ptr<SVSlideObject> slide(const std::shared_ptr<SVDocument> &document, qint64 index);
    // The slide's JPEG preview: its image in memory (read on the main thread and handed in) encoded, else its
    // preview file, rendered first when there is none; none when the slide has no preview. May wait for the
    // rendering: not for the main thread.
    static std::optional<QByteArray> previewData(const std::shared_ptr<SVSlideObject> &slide,
                                                 const std::optional<QImage> &imageInMemory);
    // The plain text of the slide's notes escaped for HTML (empty without notes); none without the slide.
    static std::optional<QString> notes(const std::shared_ptr<SVDocument> &document, qint64 index);
    // ASCII stays except " & ' < >; those and every other scalar become "&#x<upper-case hex>;".
    static QString escapedHTML(const QString &text);
    // A slide index as the routes take it: an optional sign and decimal digits within 64 bits.
    static std::optional<qint64> slideIndex(const QString &text);

    // A file of the assets folder by name, as UTF-8 text or as bytes; none when missing or unreadable.
    std::optional<QString> string(const QString &name) const;
    std::optional<QByteArray> data(const QString &name) const;

    QString className() const override { return QStringLiteral("SVWebServer"); }

protected:
    void setupRoutes() override;

private:
    std::weak_ptr<SVMacAuthoringDocument> m_currentDocument;
};
