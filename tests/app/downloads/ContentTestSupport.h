#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <vector>

namespace contenttest {

// Answers HTTP GET requests on the loopback interface from a table of paths. Unknown paths get 404.
class ContentServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Sends only this many bytes of the body and closes, while announcing the whole length.
        qsizetype cutOffAfter = -1;
        // Sends this many bytes at once and the rest never, keeping the connection open: a transfer to
        // cancel.
        qsizetype stallAfter = -1;
        // Sends the body a byte at a time, one each this many milliseconds, and then closes: a server that
        // trickles, each byte in time for a stall limit.
        int trickleInterval = 0;
    };

    ContentServer();
    QUrl url(const QString &path = {}) const;
    void serve(const QString &path, Response response) { m_responses.insert(path, std::move(response)); }
    void serve(const QString &path, const QByteArray &body) { serve(path, Response{200, body}); }
    // How often each path was asked for.
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    void answer(class QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
};

struct ZipEntry {
    QString name;
    QByteArray data;
    // A Unix mode with its file type bits (S_IFLNK for a link); 0 writes no Unix attributes.
    unsigned mode = 0;
    bool isFolder = false;
};
// Writes a ZIP archive with the entries as they are, unsafe names included.
QByteArray zipArchive(const std::vector<ZipEntry> &entries);
// The archive with the uncompressed size that its local and central headers give the entry `name` set to
// `size`: an entry that inflates to more, or less, than it says.
QByteArray withDeclaredSize(QByteArray archive, const QString &name, quint32 size);

// An index of the packages' JSON descriptions.
QByteArray indexJSON(const QStringList &packageDescriptions);
// A package description: the uuid, the type, the download address and the items as
// {"path": …, "installPaths": [...]} texts; more members in `extra` ("\"dependencies\": [\"b\"]").
QString packageJSON(const QString &uuid, const QString &type, const QString &downloadURL, const QStringList &items,
                    const QString &extra = {});
QString item(const QString &path, const QStringList &installPaths);

// The folder's files, relative paths sorted; an empty list for a folder that does not exist.
QStringList filesBelow(const QString &folder);

} // namespace contenttest
