#pragma once

#include "platform/coding/PlistDictionary.h"

#include <QList>
#include <QPair>
#include <QUrl>
#include <QWidget>
#include <memory>

class SVMediaObject;

// The information of a media file: its name, file and picture sizes, codec names, the date the picture was
// taken and the metadata entries, as rows of a form.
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

    // The facts a file tells of itself: size in bytes, pixel size, codec names.
    struct FileFacts {
        qint64 byteCount = 0;
        QSize pixelSize;
        QStringList codecNames;
        double duration = 0.0;
    };
    static FileFacts facts(const QUrl &url);

private:
    QUrl m_url;
    QList<QPair<QString, QString>> m_rows;
};
