#pragma once

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;
class SVMacDocumentChooserButton;

// One row of the recent slideshows: thumbnail, name, modification date, path and a button that shows the
// package in the file manager. A click selects the row, a double click opens it.
class SVMacDocumentChooserRecentFileCell : public QWidget {
public:
    SVMacDocumentChooserRecentFileCell(const QUrl &url, std::function<void(const QUrl &)> onClick,
                                       std::function<void(const QUrl &)> onDoubleClick, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // The package's name without its extension ("Trip" for Trip.svs).
    static QString title(const QUrl &url);
    // "Modified: <date>" for a package that exists; empty for one that has gone (no date is made up).
    static QString modifiedText(const QUrl &url);
    // The picture a row shows: the package's "QuickLook/Thumbnail.jpg", the default picture for a package
    // without one, the not-readable picture for one that is missing or cannot be read. The file is only
    // named here; it is read when the row is first drawn.
    enum class Thumbnail { packageThumbnail, defaultThumbnail, notReadable };
    static Thumbnail thumbnailKind(const QUrl &url);
    Thumbnail thumbnail() const { return m_thumbnail; }
    static void reveal(const QUrl &url);

    QLabel *titleLabel() const { return m_title; }
    QLabel *modifiedLabel() const { return m_modified; }
    QLabel *pathLabel() const { return m_path; }
    QToolButton *revealButton() const { return m_reveal; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateColors();

    QUrl m_url;
    std::function<void(const QUrl &)> m_onClick;
    std::function<void(const QUrl &)> m_onDoubleClick;
    bool m_selected = false;
    Thumbnail m_thumbnail = Thumbnail::defaultThumbnail;
    QLabel *m_title = nullptr;
    QLabel *m_modified = nullptr;
    QLabel *m_path = nullptr;
    QToolButton *m_reveal = nullptr;
};

// The chooser's list of recent slideshows, most recent first, with "Open Other Slideshow…" at its foot,
// which reads "Open" while a row is selected. A package that has gone keeps its row. The selection is
// cleared whenever the pane comes on screen and by a click beside the rows.
class SVMacDocumentChooserRecentsView : public QWidget {
public:
    struct Actions {
        std::function<QList<QUrl>()> recentDocumentURLs;
        // The open panel.
        std::function<void()> openDocument;
        std::function<void(const QUrl &)> openDocumentAt;
    };

    explicit SVMacDocumentChooserRecentsView(Actions actions, QWidget *parent = nullptr);

    // Rebuilds the rows from the controller's list.
    void reload();
    const std::optional<QUrl> &selectedURL() const { return m_selectedURL; }
    void setSelectedURL(const std::optional<QUrl> &url);
    QString buttonTitle() const;

    QList<SVMacDocumentChooserRecentFileCell *> rows() const { return m_rows; }
    SVMacDocumentChooserButton *button() const { return m_button; }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void openSelectedOrOther();
    void openDocumentAt(const QUrl &url);

    Actions m_actions;
    std::optional<QUrl> m_selectedURL;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<SVMacDocumentChooserRecentFileCell *> m_rows;
    SVMacDocumentChooserButton *m_button = nullptr;
};
