/*
 * Keeps the copied objects in the process, mirrors them to the system clipboard, and decides on
 * each read which of the two counts. setItems() raises the generation and writes an owner mark
 * beside the encoded forms; clipboardGoverns() later compares that mark with the current one.
 * currentItems() and originDocument() both rest on that answer. A codec has to be registered
 * before a copy for its form to reach the clipboard.
 */
#include "SVMacPasteboard.h"

#include "model/SVModelObject.h"

#include "platform/foundation/LogCategories.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Qt has a clipboard only under a QGuiApplication. Without one the result is null and the
// pasteboard works within the process alone.
QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

SVMacPasteboard &SVMacPasteboard::shared()
{
    static SVMacPasteboard pasteboard;
    return pasteboard;
}

// Process, pasteboard address and generation together, as in "4711/94210/3". The next copy makes
// it "4711/94210/4", so a mark written earlier no longer matches.
QString SVMacPasteboard::ownerMark() const
{
    return QStringLiteral("%1/%2/%3")
        .arg(QCoreApplication::applicationPid())
        .arg(reinterpret_cast<quintptr>(this))
        .arg(m_generation);
}

void SVMacPasteboard::setItems(std::vector<Item> items)
{
    m_items = std::move(items);
    ++m_generation;
    m_origin.reset();
    // The first model object that has a document decides the origin for the whole list.
    for (const Item &item : m_items)
        if (item.model && item.model->document()) {
            m_origin = item.model->document();
            break;
        }
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(ownerMimeType), ownerMark().toUtf8());
    // Each codec writes at most one form, taken from the first item it accepts.
    for (const auto &[type, codec] : m_codecs) {
        for (const Item &item : m_items) {
            if (!codec.accepts(item))
                continue;
            try {
                data->setData(codec.mimeType, codec.encode(item));
            } catch (const std::exception &error) {
                // This process still pastes the objects; only other programs do without them.
                platform::logGeneral().warning(QStringLiteral("The copied item has no clipboard form: ") +
                                               QString::fromUtf8(error.what()));
            }
            break;
        }
    }
    // The clipboard takes ownership of the data object here, so it must not be deleted.
    clipboard->setMimeData(data);
}

bool SVMacPasteboard::clipboardGoverns() const
{
    const QClipboard *clipboard = systemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return false;
    const QString owner = QString::fromLatin1(ownerMimeType);
    // A mark settles the question by itself. Without one, a single format known to a codec is
    // enough for the clipboard to win, while plain text from elsewhere leaves the kept items in
    // force.
    if (data->hasFormat(owner))
        return QString::fromUtf8(data->data(owner)) != ownerMark();
    for (const auto &entry : m_codecs)
        if (data->hasFormat(entry.second.mimeType))
            return true;
    return false;
}

std::vector<SVMacPasteboard::Item> SVMacPasteboard::currentItems(std::type_index type) const
{
    // Past this test the clipboard and its data are known to exist, as clipboardGoverns() returns
    // false without them.
    if (!clipboardGoverns())
        return m_items;
    // Another copy of the program (or an earlier copy of this one) put its items there: they are the current
    // ones, and only what they hold of the type counts.
    const QMimeData *data = systemClipboard()->mimeData();
    const auto codec = m_codecs.find(type);
    if (codec == m_codecs.end() || !data->hasFormat(codec->second.mimeType))
        return {};
    // Unreadable bytes give an empty list, not the kept items, which are no longer the current
    // copy.
    try {
        return {codec->second.decode(data->data(codec->second.mimeType))};
    } catch (const std::exception &error) {
        platform::logGeneral().warning(QStringLiteral("The clipboard's %1 cannot be read: %2")
                                           .arg(codec->second.mimeType, QString::fromUtf8(error.what())));
        return {};
    }
}

std::shared_ptr<SVDocument> SVMacPasteboard::originDocument() const
{
    return clipboardGoverns() ? nullptr : m_origin.lock();
}

void SVMacPasteboard::clear()
{
    m_items.clear();
    m_origin.reset();
    ++m_generation;
}
