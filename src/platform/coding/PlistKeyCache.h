#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform {

// Dictionary keys repeat all over a document ("className", "uuid", …): the readers convert each once and
// share the text.
class PlistKeyCache {
public:
    QString key(QByteArrayView utf8)
    {
        const QByteArray raw = QByteArray::fromRawData(utf8.data(), utf8.size());
        if (const auto found = keys_.constFind(raw); found != keys_.constEnd())
            return *found;
        QString text = QString::fromUtf8(utf8);
        if (keys_.size() < maximumSize)
            keys_.insert(QByteArray(utf8.data(), utf8.size()), text);
        return text;
    }

private:
    static constexpr qsizetype maximumSize = 4096;
    QHash<QByteArray, QString> keys_;
};

} // namespace platform
