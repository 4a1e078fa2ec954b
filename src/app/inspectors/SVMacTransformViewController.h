#pragma once

#include <memory>

class QDialog;
class QWidget;
class SVTransform;
namespace platform {
class UndoManager;
}

// The sheet for entering a layer's geometry by numbers: position, zoom (in percent) and rotation (in
// degrees), laid out by the form builder from the transform's property table. OK writes the changed fields
// as one undo step named "Geometry"; Cancel leaves the transform alone.
class SVMacTransformViewController {
public:
    explicit SVMacTransformViewController(std::shared_ptr<SVTransform> transform);

    // Shows the sheet, window-modal over the parent's window, without waiting for it; it deletes itself when
    // closed. The spin boxes are named "x", "y", "zoom" and "rotation".
    QDialog *presentAsSheet(QWidget *parent, platform::UndoManager *undoManager) const;

private:
    std::shared_ptr<SVTransform> m_transform;
};
