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

// The information of a media file as labelled rows: for a picture where it came from, who made it, its
// description, copyright, pixel and file size, date, aperture, exposure time, colour format and camera; for a
// movie the same first rows, then its length, frame rate, kind and codecs; for a sound its title, source,
// artist, album, genre, copyright, length, size, tempo, key, meter, format and bit rate. The facts come from
// the file itself, the metadata the caller passes (which wins over the file's) and the file's name and size.
// A row may open an address: only a web address (http or https) read from the file or its metadata does; any
// other stays plain text.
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
    // The labels of the rows, in order.
    QStringList labels() const;
    // The text of the first row with the label; empty when there is none.
    QString value(const QString &label) const;
    // The address the first row with the label opens; none when it opens nothing.
    std::optional<QUrl> link(const QString &label) const;
    // Runs the action of the first row with the label, as a click on it does; false when it has none.
    bool activate(const QString &label);
    // Whether an address read from a file may be opened: a web address with a host.
    static bool isWebAddress(const QUrl &url);
    // How a row's address is opened. Unset: the desktop's handler.
    static std::function<void(const QUrl &)> &openLink();
    // How the Title row of a sound shows its file in the file manager. Unset: its folder is opened.
    void setRevealHandler(std::function<void(const QUrl &)> reveal) { m_reveal = std::move(reveal); }

    // The facts a file tells of itself, under the keys of platform/foundation/MetadataKeys.h (pictures also
    // under their image-file names "PixelWidth", "Depth", "{Exif}", ...); empty when nothing can be read.
    static platform::PlistDictionary imageMetadata(const QString &path);
    static platform::PlistDictionary videoMetadata(const QString &path);
    static platform::PlistDictionary audioMetadata(const QString &path);

private:
    struct Row {
        QString label;
        QString text;
        std::optional<QUrl> link;
        std::function<void()> action;
    };
    QList<Row> info(const SVMediaObject *mediaObject, const platform::PlistDictionary &metadata) const;
    QList<Row> imageInfo(const platform::PlistDictionary &facts) const;
    QList<Row> videoInfo(const platform::PlistDictionary &facts) const;
    QList<Row> audioInfo(const platform::PlistDictionary &facts) const;
    void addSourceAndPhotographer(QList<Row> &rows, const platform::PlistDictionary &facts) const;
    std::optional<Row> sourceFromAddress(const platform::PlistDictionary &facts) const;
    std::optional<Row> sizeRow(const platform::PlistDictionary &facts, const QString &pixels) const;
    Row opening(const char *label, const QString &text, const QUrl &address) const;

    QUrl m_url;
    QList<QPair<QString, QString>> m_rows;
    QHash<int, QUrl> m_links;
    QHash<int, std::function<void()>> m_actions;
    std::function<void(const QUrl &)> m_reveal;
};
