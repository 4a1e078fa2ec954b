/*
 * Supplies the content tests with a small HTTP server on the local machine and with builders for
 * the archives and JSON that it can serve. The server collects a request up to its blank line,
 * counts it by path and answers with the response stored for that path, or with 404. A response
 * can also be trickled, stalled or cut off, to imitate poor connections. Everything runs on Qt
 * signals, so the event loop has to turn while a test waits for an answer. Archives are built in
 * memory with libzip, and the size they declare can be altered afterwards.
 */
#include "ContentTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTcpSocket>
#include <QTimer>
#include <list>
#include <memory>
#include <tuple>
#include <zip.h>

namespace contenttest {

ContentServer::ContentServer()
{
    // No port is given, so the system picks a free one; url() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // One buffer for each socket, shared by its readyRead calls, because a request may
            // arrive in several pieces.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                // "GET /a.zip HTTP/1.1" splits into three words, and the second is the path.
                const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
                const QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
                request->clear();
                answer(socket, path);
            });
        }
    });
}

QUrl ContentServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
}

void ContentServer::answer(QTcpSocket *socket, const QString &path)
{
    // The leading slash is dropped, so the key is the same path that was given to url(): "/a.zip"
    // counts as "a.zip".
    m_requests[path.mid(1)] += 1;
    const auto found = m_responses.constFind(path.mid(1));
    const Response response = found == m_responses.constEnd() ? Response{404, "not found"} : *found;
    // Content-Length always gives the full body, also when less is sent, which is how a client can
    // tell that a download was cut short.
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + (response.status == 200 ? " OK" : " Not Found") +
        "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    socket->write(head);
    if (response.trickleInterval > 0) {
        // A child of the socket, so the timer ends with it if the client leaves early.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = response.body] {
            // One byte goes out on each tick, and the tick after the last byte closes the
            // connection: a body of 3 bytes takes four ticks.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(response.trickleInterval);
        return;
    }
    if (response.stallAfter >= 0) {
        // The connection is left open on purpose, so the client keeps waiting for the rest. With 0
        // it gets the headers and no body.
        socket->write(response.body.left(response.stallAfter));
        return;
    }
    socket->write(response.cutOffAfter >= 0 ? response.body.left(response.cutOffAfter) : response.body);
    socket->disconnectFromHost();
}

QByteArray zipArchive(const std::vector<ZipEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up one reference to the target. This extra one keeps the finished
    // bytes readable until zip_source_free() below.
    zip_source_keep(target);
    zip_t *zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // libzip reads the bytes when the archive is closed; the copies live until then.
    std::list<QByteArray> copies;
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.isFolder) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            const QByteArray &copy = copies.emplace_back(entry.data);
            zip_source_t *source = zip_source_buffer(zip, copy.constData(), zip_uint64_t(copy.size()), 0);
            // With the overwrite flag, a second entry of the same name replaces the first instead
            // of failing.
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        // Unix permissions sit in the upper 16 bits of the attributes: mode 0644, which is 0x1A4,
        // is stored as 0x01A40000.
        if (index >= 0 && entry.mode != 0)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(entry.mode) << 16);
    }
    zip_close(zip);
    QByteArray bytes;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        // The position at the end of the source is its length; the source is then wound back for
        // reading.
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        bytes.resize(size);
        zip_source_read(target, bytes.data(), zip_uint64_t(size));
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// Changes only the uncompressed size stated in the headers of the named entry, in the local and
// the central one; the data stays as it was.
QByteArray withDeclaredSize(QByteArray archive, const QString &name, quint32 size)
{
    const QByteArray wanted = name.toUtf8();
    // Zip fields have the lowest byte first, so 1000, or 0x3E8, is written as E8 03 00 00.
    const auto put32 = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            archive[at + i] = char((value >> (8 * i)) & 0xff);
    };
    const auto get16 = [&](qsizetype at) { return quint16(quint8(archive[at]) | quint8(archive[at + 1]) << 8); };
    // Local headers keep the size at 22 and the name at 30, central ones at 24 and 46.
    for (const auto &[signature, sizeAt, nameLengthAt, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 26, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 28, 46}}) {
        for (qsizetype at = archive.indexOf(signature); at >= 0; at = archive.indexOf(signature, at + 4)) {
            // A signature this close to the end has no room for a whole header, so reading its
            // fields would run past the archive.
            if (at + nameAt > archive.size())
                break;
            if (archive.mid(at + nameAt, get16(at + nameLengthAt)) == wanted)
                put32(at + sizeAt, size);
        }
    }
    return archive;
}

QByteArray indexJSON(const QStringList &packageDescriptions)
{
    return (QStringLiteral(R"({"packages": [)") + packageDescriptions.join(u',') + QStringLiteral("]}")).toUtf8();
}

QString item(const QString &path, const QStringList &installPaths)
{
    // Paths are put between quotes without escaping, so they must not hold quotes or backslashes.
    QStringList quoted;
    for (const QString &folder : installPaths)
        quoted << u'"' + folder + u'"';
    return QStringLiteral(R"({"path": "%1", "installPaths": [%2]})").arg(path, quoted.join(u','));
}

QString packageJSON(const QString &uuid, const QString &type, const QString &downloadURL, const QStringList &items,
                    const QString &extra)
{
    // "extra" is ready-made JSON members without a leading comma; the comma is added here, and
    // only if there is something to add.
    return QStringLiteral(
               R"({"uuid": "%1", "type": "%2", "title": {"en": "Title %1"}, "description": {"en": "About %1"},)"
               R"( "fileSize": 1000, "downloadURL": "%3", "items": [%4]%5})")
        .arg(uuid, type, downloadURL, items.join(u','), extra.isEmpty() ? QString() : u',' + extra);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // A directory iterator promises no order, so the list is sorted to be comparable. Folders are
    // not listed, hidden files are.
    files.sort();
    return files;
}

} // namespace contenttest
