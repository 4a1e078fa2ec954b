#pragma once

// The clipboard as a test found it, given back when the test ends; the program's pasteboard starts and ends
// empty.

#include "clipboard/SVMacPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <utility>
#include <vector>

namespace pasteboardfixtures {

class ClipboardGuard {
public:
    ClipboardGuard()
    {
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            for (const QString &format : data->formats())
                m_saved.emplace_back(format, data->data(format));
        QGuiApplication::clipboard()->clear();
        SVMacPasteboard::shared().clear();
    }
    ~ClipboardGuard()
    {
        SVMacPasteboard::shared().clear();
        auto *data = new QMimeData;
        for (const auto &[format, bytes] : m_saved)
            data->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    ClipboardGuard(const ClipboardGuard &) = delete;
    ClipboardGuard &operator=(const ClipboardGuard &) = delete;

private:
    std::vector<std::pair<QString, QByteArray>> m_saved;
};

// Puts bytes on the clipboard as another program would: under the type, with another owner's mark (or none).
inline void putOnClipboard(const QString &mimeType, const QByteArray &bytes, bool withForeignOwner = true)
{
    auto *data = new QMimeData;
    data->setData(mimeType, bytes);
    if (withForeignOwner)
        data->setData(QString::fromLatin1(SVMacPasteboard::ownerMimeType), QByteArrayLiteral("1/1/1"));
    QGuiApplication::clipboard()->setMimeData(data);
}

inline QByteArray clipboardBytes(const QString &mimeType)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(mimeType) : QByteArray();
}

} // namespace pasteboardfixtures
