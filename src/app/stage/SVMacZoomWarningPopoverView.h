#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;
class SVVisualObject;

namespace platform {
class HVPopover;
}

// Explains the zoom warning of an image layer whose picture is never shown at more than a fraction of its
// pixel size, and offers to scale the picture down: of this layer, or of every warned image layer of the
// show. Scaling puts a smaller copy in place of the layer's working file and divides its keyframe zooms by
// the same factor, so the slide looks the same; each action is one undo step "Scale Down".
class SVMacZoomWarningPopoverView : public QWidget {
public:
    // The popover is the one that shows this view, closed after an action that went through; the
    // presenter sets it (see showPopover()).
    explicit SVMacZoomWarningPopoverView(const std::shared_ptr<SVVisualObject> &visualObject,
                                         platform::HVPopover *popover = nullptr, QWidget *parent = nullptr);
    ~SVMacZoomWarningPopoverView() override;

    const std::shared_ptr<SVVisualObject> &visualObject() const { return m_visualObject; }
    platform::HVPopover *popover() const { return m_popover; }
    void setPopover(platform::HVPopover *popover) { m_popover = popover; }

    // This layer alone.
    void scaleDown();
    // Every image layer of the show with the zoom or the media size warning, in slide order.
    void scaleDownAll();
    // The common action. Layers that cannot be scaled (other kinds, locked, on no slide, shown large
    // enough) are left as they are. A layer whose picture could not be read or written stays unchanged and
    // is named in errorMessage(); the popover then stays open to show it.
    void scaleDown(const std::vector<std::shared_ptr<SVVisualObject>> &layers);

    // What went wrong in the last action; empty when it went through.
    QString errorMessage() const;

    QPushButton *scaleDownButton() const { return m_scaleDownButton; }
    QPushButton *scaleDownAllButton() const { return m_scaleDownAllButton; }

    // Opens the view for the layer in a popover beside the anchor; an earlier one of these closes first.
    // Answers the popover, which goes with its anchor.
    static platform::HVPopover *showPopover(const std::shared_ptr<SVVisualObject> &visualObject, QWidget &anchor);

    static QString title();
    static QString message();

private:
    std::shared_ptr<SVVisualObject> m_visualObject;
    platform::HVPopover *m_popover = nullptr;
    QPushButton *m_scaleDownButton = nullptr;
    QPushButton *m_scaleDownAllButton = nullptr;
    QLabel *m_errorLabel = nullptr;
};
