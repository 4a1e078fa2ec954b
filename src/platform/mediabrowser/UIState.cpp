/*
 * Keeps a view's thumbnail size and library height in memory and, given a store, mirrors them
 * there. The constructor reads saved values once; afterwards the setters update the member first
 * and then the store. The store is a raw pointer that is not owned, so it must outlive this
 * object.
 */
#include "UIState.h"

#include "platform/foundation/UserDefaults.h"

#include <cmath>

namespace platform::mediabrowser {

namespace {
// Rejects NaN, infinities, zero and negative numbers, both when reading and when setting.
bool isUsableLength(double value)
{
    return std::isfinite(value) && value > 0;
}
} // namespace

UIState::UIState(QString prefsKeyPrefix, QSizeF thumbnailSize, UserDefaults *store)
    : m_prefix(std::move(prefsKeyPrefix)), m_thumbnailSize(thumbnailSize), m_store(store)
{
    if (!m_store)
        return;
    const double width = m_store->doubleValue(key("thumbnailWidth"));
    const double height = m_store->doubleValue(key("thumbnailHeight"));
    // Width and height are taken only as a pair: a stored 120 by 0 keeps the constructor's size.
    if (isUsableLength(width) && isUsableLength(height))
        m_thumbnailSize = QSizeF(width, height);
    const double libraryHeight = m_store->doubleValue(key("libraryHeight"));
    m_libraryHeight = isUsableLength(libraryHeight) ? libraryHeight : 0;
}

QString UIState::key(const char *name) const
{
    return m_prefix + QLatin1String(name);
}

void UIState::setThumbnailSize(QSizeF size)
{
    if (!isUsableLength(size.width()) || !isUsableLength(size.height()))
        return;
    m_thumbnailSize = size;
    if (m_store) {
        m_store->setValue(key("thumbnailWidth"), size.width());
        m_store->setValue(key("thumbnailHeight"), size.height());
    }
}

void UIState::setLibraryHeight(double height)
{
    if (!isUsableLength(height))
        return;
    m_libraryHeight = height;
    if (m_store)
        m_store->setValue(key("libraryHeight"), height);
}

} // namespace platform::mediabrowser
