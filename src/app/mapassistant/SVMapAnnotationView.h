#pragma once

#include "SVMacMapAssistantViewController.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class SVMapPointAnnotation;

// The view of an annotation on the assistant's map. It knows the assistant's edit mode and fades when its
// annotation does not belong to that mode. It takes no mouse events: the map view does all the editing and
// treats a click on an annotation as a click on the map there.
class SVMapAnnotationView {
public:
    using EditMode = SVMacMapAssistantViewController::EditMode;

    SVMapAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation, QString reuseIdentifier);
    virtual ~SVMapAnnotationView() = default;

    const std::shared_ptr<SVMapPointAnnotation> &annotation() const { return m_annotation; }
    // A view given another annotation (reused) shows that one from then on.
    virtual void setAnnotation(std::shared_ptr<SVMapPointAnnotation> annotation)
    {
        m_annotation = std::move(annotation);
    }
    // Told when the view's look changed by itself (a render that followed its annotation's change), so that
    // the map draws it again.
    std::function<void()> needsDisplay;
    const QString &reuseIdentifier() const { return m_reuseIdentifier; }

    EditMode editMode() const { return m_editMode; }
    // Stores the mode and fades the view to its alpha in that mode.
    void setEditMode(EditMode mode);
    // Before the view is first shown: its look, then its alpha in the stored mode.
    void prepareForDisplay();

    // Sets the view's look; nothing here.
    virtual void render();
    // The view's alpha in the mode: 1 in every mode here.
    virtual double alpha(EditMode mode) const;

    double alpha() const { return m_alpha; }
    // Views are never selected by a click, nor dragged by themselves.
    bool isEnabled() const { return false; }
    bool isDraggable() const { return false; }
    QPointF centerOffset() const { return m_centerOffset; }
    const QImage &image() const { return m_image; }

    // Where the view lies with its annotation's coordinate at `anchor` (view points).
    QRectF frame(const QPointF &anchor) const;
    // Draws the view at that place with its alpha.
    virtual void paint(QPainter &painter, const QPointF &anchor) const;

    SVMapAnnotationView(const SVMapAnnotationView &) = delete;
    SVMapAnnotationView &operator=(const SVMapAnnotationView &) = delete;

protected:
    void setImage(const QImage &image) { m_image = image; }
    // Work to schedule for later that renders the view and asks the map to draw it, or does nothing once
    // the view is gone.
    std::function<void()> laterRender();
    void setCenterOffset(const QPointF &offset) { m_centerOffset = offset; }

private:
    std::shared_ptr<SVMapPointAnnotation> m_annotation;
    QString m_reuseIdentifier;
    EditMode m_editMode = EditMode::map;
    double m_alpha = 1.0;
    QPointF m_centerOffset;
    QImage m_image;
    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
};
