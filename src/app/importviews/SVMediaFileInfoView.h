#pragma once

#include "platform/coding/PlistDictionary.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class SVMediaObject;

// The information of a media file: its name, file and picture sizes, codec names, the date the picture was
// taken, where it came from and who made it, the camera, the frame rate, the sound's format and bit rate,
// and the metadata entries, as rows of a form. A row may open an address: only a web address (http or
// https) read from the file or its metadata does; any other stays plain text.
class SVMediaFileInfoView : public QWidget {
public:
    // The keys of a sound's metadata that a sound item passes, beside those of platform/foundation/MetadataKeys.h.
    static constexpr const char *titleKey = "title";
    static constexpr const char *albumKey = "album";

    SVMediaFileInfoView(const std::shared_ptr<SVMediaObject> &mediaObject, const QUrl &url,
                        const platform::PlistDictionary &metadata, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    // The rows shown, label and text, in order.
    const QList<QPair<QString, QString>> &rows() const { return m_rows; }
    // The text of the first row with the label; empty when there is none.
    QString value(const QString &label) const;
    // The address the first row with the label opens; none when it opens nothing.
    std::optional<QUrl> link(const QString &label) const;
    // Whether an address read from a file may be opened: a web address with a host.
    static bool isWebAddress(const QUrl &url);
    // How a row's address is opened. Unset: the desktop's handler.
    static std::function<void(const QUrl &)> &openLink();

    // The facts a file tells of itself: size in bytes, pixel size, codec names.
    struct FileFacts {
        qint64 byteCount = 0;
        QSize pixelSize;
        QStringList codecNames;
        double duration = 0.0;
        double frameRate = 0.0;
        int sampleRate = 0;
        qint64 bitRate = 0;
        // "mono", "stereo", "5.1" ...; empty without a sound.
        QString channelLayout;
    };
    static FileFacts facts(const QUrl &url);

private:
    QUrl m_url;
    QList<QPair<QString, QString>> m_rows;
    QHash<int, QUrl> m_links;
};
