#pragma once

#include "platform/foundation/Binding.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class HVDisclosureButton;
class HVDisclosureView;
class QLabel;
class SVMacActionPopup;
class SVMediaObject;
class SVMediaObjectsController;

// The collapsible File group of the sections of media layers and sounds. Its header names the original
// file of the one selected object ("None" with no selection, "Multiple" with several), faint and cut off at
// its end, and carries the action menu (enabled for exactly one selected object): Get Info, Reveal in
// Finder (the original file, or the working copy in the package when Alt is held or the original is gone)
// and Replace Media File…, whose undo step is named "File" only when a file was replaced. Opened, the group
// shows the preview its section gives. The document's side of the three actions comes from the options
// context (SVMediaFileActions); without it they do nothing. Each action reads the selection when chosen.
class SVMacMediaFileInspector : public QWidget {
public:
    using Selection = std::function<std::shared_ptr<SVMediaObjectsController>()>;

    SVMacMediaFileInspector(Selection mediaObjectsController, platform::Binding<bool> isExpanded, const QString &label,
                            QWidget *preview, QWidget *parent = nullptr);
    ~SVMacMediaFileInspector() override;

    // The text of the header's file name.
    QString filename() const;
    QLabel *filenameLabel() const { return m_filename; }
    SVMacActionPopup *actionPopup() const { return m_popup; }
    HVDisclosureButton *disclosureButton() const { return m_button; }
    bool isExpanded() const;
    HVMenuItemSpecs actionMenuItems() const;

    // The file "Reveal in Finder" shows: the original when it exists and `alternate` (Alt) is not held,
    // else the working copy; none when neither is known.
    static std::optional<QUrl> revealedFile(const std::optional<QUrl> &original, const std::optional<QUrl> &working,
                                            bool alternate);

    void showInfo(const std::shared_ptr<SVMediaObject> &object) const;
    void revealInFinder(const std::optional<QUrl> &url) const;
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &object) const;

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVMediaObject> firstSelectedObject() const;

    Selection m_selection;
    HVDisclosureButton *m_button = nullptr;
    QLabel *m_filename = nullptr;
    SVMacActionPopup *m_popup = nullptr;
    HVDisclosureView *m_disclosure = nullptr;
};

// The preview of the File group of a picture or video: the thumbnail of the one selected layer 90 points
// high, else a placeholder 90 points high, both framed by a thin line, in the colours of the program's dark
// theme; faint while disabled. A picture's preview stands at the trailing end of its row, 120 points wide
// without a thumbnail; a video's is always a placeholder 160 points wide in the middle of the row.
class SVMacMediaFilePreview : public QWidget {
public:
    static constexpr int previewHeight = 90;
    static constexpr int imagePlaceholderWidth = 120;
    static constexpr int videoPlaceholderWidth = 160;

    // Without a thumbnail function the placeholder always shows.
    explicit SVMacMediaFilePreview(std::function<std::optional<QImage>()> thumbnail,
                                   int placeholderWidth = imagePlaceholderWidth,
                                   Qt::Alignment alignment = Qt::AlignRight, QWidget *parent = nullptr);

    // The frame the preview is drawn in: trailing in the row, the thumbnail's aspect ratio kept.
    QRect previewRect() const;
    bool showsThumbnail() const;
    QSize sizeHint() const override;
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<std::optional<QImage>()> m_thumbnail;
    int m_placeholderWidth;
    Qt::Alignment m_alignment;
    std::optional<QImage> m_image;
};
