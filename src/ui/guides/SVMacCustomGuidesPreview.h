#pragma once

#include "platform/foundation/Publisher.h"

#include <QSizeF>
#include <QWidget>
#include <memory>

class SVSettings;

// The stage of a slideshow drawn to scale at the right edge of the view, with its custom guides as lines: a
// guide of the horizontal list as a vertical line at its x (positive to the right of the centre), a guide of
// the vertical list as a horizontal line at its y (positive upward). Nothing is clipped, so a guide off the
// stage is drawn beside it. The view draws again whenever the settings announce a change.
class SVMacCustomGuidesPreview : public QWidget {
public:
    static constexpr int previewHeight = 200;

    explicit SVMacCustomGuidesPreview(std::shared_ptr<SVSettings> settings, QWidget *parent = nullptr);

    // The factor that fits the whole stage into `available`, keeping its proportions; 0 for a size with no
    // room, or a stage without one.
    double scale(QSizeF available) const;
    double width(QSizeF available) const;
    double height(QSizeF available) const;
    // A distance on the stage, in the view's points at that scale.
    double value(double distance, QSizeF available) const;
    // Where the stage is drawn in the view, at its present size.
    QRectF stageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::weak_ptr<SVSettings> m_settings;
    platform::Cancellable m_observer;
};
