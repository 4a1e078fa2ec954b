#pragma once

#include <QWidget>
#include <memory>

class SVMediaObject;

// Explains the warning badge of an item whose media takes long to load, with advice for its kind.
class SVMacLoadDurationWarningPopoverView : public QWidget {
public:
    explicit SVMacLoadDurationWarningPopoverView(const std::shared_ptr<SVMediaObject> &mediaObject,
                                                 QWidget *parent = nullptr);

    static QString title();
    static QString message();
    // Audio, video, text and map items get advice of their own, every other kind the image advice.
    static QString recovery(const SVMediaObject &object);
    static QString recoveryKey(const SVMediaObject &object);

private:
    std::shared_ptr<SVMediaObject> m_mediaObject;
};
