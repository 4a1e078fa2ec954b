#pragma once

#include <QWidget>
#include <memory>

class QPushButton;
class SVMediaObject;

// Explains the warning badge of a layer or audio item whose file is missing, with a button that opens
// the missing-media assistant of the item's document.
class SVMacMissingMediaFilePopoverView : public QWidget {
public:
    explicit SVMacMissingMediaFilePopoverView(const std::shared_ptr<SVMediaObject> &mediaObject,
                                              QWidget *parent = nullptr);

    // The path the file was last known at; empty when no reference holds one.
    QString path() const;
    // Opens the assistant on the item's document; nothing once the item belongs to none.
    void locate();
    QPushButton *locateButton() const { return m_locate; }

private:
    std::shared_ptr<SVMediaObject> m_mediaObject;
    QPushButton *m_locate = nullptr;
};
