#pragma once

#include "SVMacEffectInspector.h"

#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SVMaskEffectObject;

namespace SVEffectKinds {
// The mask's slot, title, rows and defaults, as its inspector shows them.
SVEffectInspectorKind mask();
} // namespace SVEffectKinds

// The mask section of the selected layers: the region buttons that mask a half or a quarter of the stage,
// the amount, the mask's shape (none shown as a rectangle; an image only while not every selected layer
// removes its background), and either the image file of image masks or their size, feather and opacity.
// An edit switches the mask on, an image mask's rival background removal off, and the stage into mask
// editing; the switch gives masks that never had a size the whole layer. No smart group is brought along.
class SVMacEffectMaskInspector : public SVMacEffectInspector {
public:
    SVMacEffectMaskInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                             QWidget *parent = nullptr);

    // The shapes of the selection's masks, none counted as a rectangle, each once.
    std::vector<qint64> typeValues();
    void setTypeValues(const std::vector<qint64> &values);
    // The sizes as numbers; written ones are cut toward zero to whole pixels.
    std::vector<double> widthValues();
    void setWidthValues(const std::vector<double> &values);
    std::vector<double> heightValues();
    void setHeightValues(const std::vector<double> &values);
    // Rectangle, oval and image, the image only while isImageEnabled().
    HVMenuItemSpecs maskTypeMenuItems();
    // False only while every selected layer removes its background.
    bool isImageEnabled();
    // "Multiple" for several masks, the image's file name for one, "None" without a file or a mask.
    QString maskImageFilename();
    // Asks for an image file and gives it to every selected mask with its largest picture's size, as one
    // step "Mask Image File"; a file that is no readable picture, or claims a size no picture has, is
    // refused with a message and changes nothing.
    void chooseImage();
    // The given file, as chooseImage() does with the one the user chose.
    void chooseImage(const QString &path);

    // A rectangle mask over the region of the stage (centre offset from the stage's centre, y upwards, and
    // size, all as fractions of the stage) on every selected layer as one step, the stage's mask editing
    // following `enabled`.
    void setStageMask(double x, double y, double width, double height, bool enabled = true);
    void maskToLeft() { setStageMask(-0.25, 0, 0.5, 1); }
    void maskToRight() { setStageMask(0.25, 0, 0.5, 1); }
    void maskToTop() { setStageMask(0, 0.25, 1, 0.5); }
    void maskToBottom() { setStageMask(0, -0.25, 1, 0.5); }
    void maskToTopLeft() { setStageMask(-0.25, 0.25, 0.5, 0.5); }
    void maskToTopRight() { setStageMask(0.25, 0.25, 0.5, 0.5); }
    void maskToBottomLeft() { setStageMask(-0.25, -0.25, 0.5, 0.5); }
    void maskToBottomRight() { setStageMask(0.25, -0.25, 0.5, 0.5); }

    // After a click on the switch: masks that have no size get a rectangle over the whole layer, and on the
    // next turn of the main queue the stage edits masks exactly while every selected mask is on.
    void initToEntireLayer();

    // The largest picture stored in an image file, or why the file cannot give a mask its image: not a
    // picture, damaged or incomplete, or a size no picture has.
    struct ImageMeasure {
        std::optional<QSize> size;
        QString error;
    };
    static ImageMeasure measureImage(const QString &path);
    // The largest side a mask image may have.
    static constexpr int maximumImageSide = 32768;

private:
    std::vector<std::shared_ptr<SVMaskEffectObject>> maskObjects();
    void setEditingMask(bool editing) const;
};
