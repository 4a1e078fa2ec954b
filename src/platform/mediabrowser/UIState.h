#pragma once

#include <QSizeF>
#include <QString>

namespace platform {
class UserDefaults;
}

namespace platform::mediabrowser {

// How one browser view is laid out: its thumbnail size and the height of its library list, kept in the
// user defaults under the view's prefix.
class UIState {
public:
    // No store: nothing is kept.
    UIState(QString prefsKeyPrefix, QSizeF thumbnailSize, UserDefaults *store = nullptr);

    const QString &prefsKeyPrefix() const { return m_prefix; }
    QSizeF thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(QSizeF size);
    // 0 until set; a stored value that is not a finite, positive number reads as 0.
    double libraryHeight() const { return m_libraryHeight; }
    void setLibraryHeight(double height);

private:
    QString key(const char *name) const;

    QString m_prefix;
    QSizeF m_thumbnailSize;
    double m_libraryHeight = 0;
    UserDefaults *m_store;
};

} // namespace platform::mediabrowser
