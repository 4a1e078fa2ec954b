#pragma once

#include "SVMacSharingAssistantPage.h"

// One media file of a list step: its picture fitted into a frame, its file name on one line and, faded
// below it, the slide it is on.
class SVMacSharingMediaFileCell : public QWidget {
public:
    const std::shared_ptr<SVMediaObject> &mediaObject() const { return m_mediaObject; }
    QLabel *thumbnailLabel() const { return m_thumbnail; }
    QLabel *filenameLabel() const { return m_filename; }
    QLabel *slideInfoLabel() const { return m_slideInfo; }

    // The original file's name, else the name of the file the package copy came from; empty without either.
    static QString filename(const SVMediaObject &object);

protected:
    // `stroke` borders the fitted picture; a clear one draws none.
    SVMacSharingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QSize thumbnailFrame, const QColor &stroke,
                              const QString &slideInfo, QWidget *parent);
    // The table's format (its number written "%d") with the slide's number counted from 1; empty without a
    // parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object, const char *key, const char *english);

private:
    std::shared_ptr<SVMediaObject> m_mediaObject;
    QLabel *m_thumbnail;
    QLabel *m_filename;
    QLabel *m_slideInfo;
};

// One missing file of the missing-files step: the layer's thumbnail in a faint border (a sound: its file
// type's icon, no border), the file name and the slide.
class SVMacMissingMediaFileCell : public SVMacSharingMediaFileCell {
public:
    static constexpr QSize thumbnailFrame{72, 48};

    explicit SVMacMissingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent = nullptr);

    // "Slide 3" for an object on the third slide; empty without a parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object);
};

// One sound of the protected-audio page: its file-type icon, its file name on one line and the slide it is on.
class SVMacProtectedAudioFileCell : public SVMacSharingMediaFileCell {
public:
    explicit SVMacProtectedAudioFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent = nullptr);

    // "Slide 3" for an item on the third slide; empty without a parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object);
};

// A step that lists media files: what the problem is, one cell per file in slideshow order, and a warning.
// It changes nothing; Continue is always open on it. The list is read afresh at every change.
class SVMacSharingAssistantMediaFilesPage : public SVMacSharingAssistantPage {
public:
    void refresh() override;

    virtual std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const = 0;
    const std::vector<SVMacSharingMediaFileCell *> &cells() const { return m_cells; }
    QLabel *warningBox() const { return m_warning; }

protected:
    SVMacSharingAssistantMediaFilesPage(std::shared_ptr<SVMacSharingCoordinator> coordinator, const QString &title,
                                        const QString &message, const QString &warning, QWidget *parent);
    virtual SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const = 0;

private:
    QVBoxLayout *m_list;
    QLabel *m_warning;
    std::vector<SVMacSharingMediaFileCell *> m_cells;
};

// The missing-files step: every media object whose file cannot be found.
class SVMacSharingAssistantMissingMediaFilesView : public SVMacSharingAssistantMediaFilesPage {
public:
    explicit SVMacSharingAssistantMissingMediaFilesView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                        QWidget *parent = nullptr);

    // The authoring controller's media objects with missing files; none without a document or that controller.
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const override;

protected:
    SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const override;
};

// The protected-audio step: every sound whose file is copy-protected.
class SVMacSharingAssistantDRMProtectedAudioView : public SVMacSharingAssistantMediaFilesPage {
public:
    explicit SVMacSharingAssistantDRMProtectedAudioView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                        QWidget *parent = nullptr);

    // The authoring controller's protected media objects; none without a document or that controller.
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const override;

protected:
    SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const override;
};
