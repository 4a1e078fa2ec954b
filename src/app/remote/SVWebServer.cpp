/*
 * Answers HTTP requests with the list of open documents as JSON, and with one slide's preview as
 * JPEG or its notes as escaped text. A slide route turns the index text into a number, finds the
 * document by its id, then the slide by its index. A lookup that fails at any of these steps
 * yields none or null, which the next step passes on until the route answers 404. The lookups run
 * in the route handler itself; only the preview's encoding or loading is handed to a thread pool.
 */
#include "SVWebServer.h"

#include "pane/SVMacAuthoringDocument.h"

#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

SVWebServer::SVWebServer(std::optional<HVCertificateIdentity> identity, std::optional<QSslCertificate> caCertificate)
    : HVWebServer(std::move(identity), std::move(caCertificate))
{
}

std::vector<std::shared_ptr<SVDocument>> SVWebServer::documents() const
{
    const auto &open = SVMacAuthoringDocument::openDocuments();
    // The vector holds shared pointers, so the documents stay alive while a caller walks it.
    return {open.begin(), open.end()};
}

QList<QHash<QString, QString>> SVWebServer::documentsInfo() const
{
    QList<QHash<QString, QString>> info;
    for (const auto &document : documents()) {
        const auto &settings = document->settings();
        // A document without settings has no id to list, so this list can be shorter than
        // documents() and positions in the two need not match.
        if (!settings)
            continue;
        info.append({{QStringLiteral("id"), settings->uuid()},
                     {QStringLiteral("title"), settings->title()},
                     {QStringLiteral("subtitle"), settings->subtitle()},
                     {QStringLiteral("author"), settings->author()},
                     {QStringLiteral("organization"), settings->organization()}});
    }
    return info;
}

std::optional<QString> SVWebServer::documentsJSON() const
{
    QJsonArray array;
    for (const auto &entry : documentsInfo()) {
        QJsonObject object;
        for (auto it = entry.constBegin(); it != entry.constEnd(); ++it)
            object.insert(it.key(), it.value());
        array.append(object);
    }
    // With nothing to list this is "[]", not none.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::shared_ptr<SVDocument> SVWebServer::document(const QString &id) const
{
    // Tested before the ids, so this word never reaches the search below. The result is null when
    // no current document is set or it is gone; slide() accepts that.
    if (id.toLower() == u"current")
        return currentDocument();
    for (const auto &document : documents())
        if (document->settings() && document->settings()->uuid() == id)
            return document;
    return nullptr;
}

std::shared_ptr<SVSlideObject> SVWebServer::slide(const std::shared_ptr<SVDocument> &document, qint64 index)
{
    // The negative test must precede the cast to size_t below, which would turn -1 into a huge
    // index. With three slides, 0 to 2 pass.
    if (!document || index < 0 || index >= qint64(document->slideObjects().size()))
        return nullptr;
    return document->slideObjects()[size_t(index)];
}

std::optional<QByteArray> SVWebServer::previewData(const std::shared_ptr<SVSlideObject> &slide,
                                                   const std::optional<QImage> &image)
{
    if (!slide)
        return std::nullopt;
    // A null image counts as no image and falls through to the slide's own preview data, whereas a
    // failed encoding ends with none.
    if (image && !image->isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        if (writer.write(*image))
            return bytes;
        return std::nullopt;
    }
    return slide->previewData();
}

std::optional<QString> SVWebServer::notes(const std::shared_ptr<SVDocument> &document, qint64 index)
{
    const auto found = slide(document, index);
    if (!found)
        return std::nullopt;
    // A slide without notes gives an empty string, not none, so the route can tell it from a
    // missing slide.
    return escapedHTML(found->notes() ? found->notes()->string() : QString());
}

QString SVWebServer::escapedHTML(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Lone surrogates come out as the replacement character.
    const QList<uint> scalars = text.toUcs4();
    for (const uint scalar : scalars) {
        const bool special = scalar == '"' || scalar == '&' || scalar == '\'' || scalar == '<' || scalar == '>';
        // The result is pure ASCII: "<" becomes "&#x3C;" and "é" becomes "&#xE9;". A character
        // outside the 16-bit range is one scalar here, so it gives one reference, not two.
        if (scalar < 0x80 && !special)
            escaped += QChar(char16_t(scalar));
        else
            escaped += QStringLiteral("&#x") + QString::number(scalar, 16).toUpper() + u';';
    }
    return escaped;
}

std::optional<qint64> SVWebServer::slideIndex(const QString &text)
{
    const qsizetype digitsStart = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    // Catches the empty text as well as a lone sign.
    if (text.size() == digitsStart)
        return std::nullopt;
    // Stricter than the conversion, which would skip surrounding spaces. It also stops "+-5"
    // before the plus is cut off.
    for (qsizetype i = digitsStart; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    bool ok = false;
    // A leading "+" is not taken by the conversion.
    const qint64 value = text.mid(text.startsWith(u'+') ? 1 : 0).toLongLong(&ok, 10);
    // Digits alone can still overflow: 9223372036854775808 ends here. "-1" does convert, and
    // slide() turns it down.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> SVWebServer::string(const QString &name) const
{
    const auto bytes = data(name);
    if (!bytes)
        return std::nullopt;
    // Invalid UTF-8 does not fail; the bad bytes become replacement characters.
    return QString::fromUtf8(*bytes);
}

std::optional<QByteArray> SVWebServer::data(const QString &name) const
{
    return assetData(name);
}

void SVWebServer::setupRoutes()
{
    HVWebServer::setupRoutes();
    addRoute("GET", QStringLiteral("/documents"), Access::paired, SyncHandler([this](const HVHttpRequest &) {
                 const auto json = documentsJSON();
                 if (!json)
                     return HVHttpResponse::empty(204);
                 return HVHttpResponse{200, json->toUtf8(), "application/json", {}};
             }));
    // A Handler answers through respond, possibly later and from another thread, where a
    // SyncHandler returns its response.
    addRoute("GET", QStringLiteral("/document/:id/slides/:index/preview"), Access::paired,
             Handler([this](const HVHttpRequest &request, const HVHttpResponder &respond) {
                 const auto index = slideIndex(request.parameters.value(QStringLiteral("index")));
                 const auto found =
                     index ? slide(document(request.parameters.value(QStringLiteral("id"))), *index) : nullptr;
                 if (!found)
                     return respond(HVHttpResponse::empty(404));
                 // Encoding, reading the file or waiting for a rendering stays off the main thread.
                 QThreadPool::globalInstance()->start([found, image = found->storedPreviewImage(), respond] {
                     // The job owns what it needs: found keeps the slide alive, and the image was
                     // read while the job was being created, before the worker ran.
                     const auto bytes = previewData(found, image);
                     respond(bytes ? HVHttpResponse{200, *bytes, "image/jpeg", {}} : HVHttpResponse::empty(404));
                 });
             }));
    addRoute("GET", QStringLiteral("/document/:id/slides/:index/notes"), Access::paired,
             SyncHandler([this](const HVHttpRequest &request) {
                 const auto index = slideIndex(request.parameters.value(QStringLiteral("index")));
                 const auto text =
                     index ? notes(document(request.parameters.value(QStringLiteral("id"))), *index) : std::nullopt;
                 // Only none means 404; empty notes are answered with 200 and an empty body.
                 if (!text)
                     return HVHttpResponse::empty(404);
                 return HVHttpResponse{200, text->toUtf8(), "text/plain; charset=utf-8", {}};
             }));
}
