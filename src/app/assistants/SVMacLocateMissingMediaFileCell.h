#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class SVMediaObject;
class SVMacMissingFilesAssistantViewController;

// One row of the missing-media list: the object's thumbnail, the path its file was last known at, the
// slide it is on with its kind, and the button that locates the file (a file, or a folder to search).
class SVMacLocateMissingMediaFileCell : public QWidget {
public:
    SVMacLocateMissingMediaFileCell(const std::shared_ptr<SVMediaObject> &mediaObject,
                                    const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller,
                                    QWidget *parent = nullptr);

    const std::shared_ptr<SVMediaObject> &mediaObject() const { return m_mediaObject; }

    // The path of the missing file; empty when no reference holds a URL.
    static QString path(const SVMediaObject &object);
    // "Image on slide 3" and the like; empty without a parent slide.
    static QString slideInfo(const SVMediaObject &object);
    static QImage thumbnail(const SVMediaObject &object);
    // Layers get a faint frame, audio items none.
    static QColor strokeColor(const SVMediaObject &object);
    // The files the open panel offers for the object's kind.
    static QStringList allowedNameFilters(const SVMediaObject &object);

    // Opens the panel; a chosen file or folder goes to the assistant.
    void locateMissingFile();
    QPushButton *locateButton() const { return m_locate; }

private:
    std::shared_ptr<SVMediaObject> m_mediaObject;
    std::weak_ptr<SVMacMissingFilesAssistantViewController> m_controller;
    QPushButton *m_locate = nullptr;
};
