#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class SVNumericTextField;
class SVTransform;

// The "Edit Geometry" form: the position, zoom and rotation of one transform in four number fields, with
// Cancel and OK. A committed field writes straight into the transform it is given; what reaches the layer
// is its owner's choice, told through the two actions. The fields follow later changes of the transform;
// Escape is Cancel. The fields are named "x", "y",
// "zoom" and "rotation", the buttons "cancel" and "ok".
class SVMacTransformView : public QWidget {
public:
    static constexpr int sheetWidth = 360;
    static constexpr int buttonWidth = 72;

    SVMacTransformView(std::shared_ptr<SVTransform> transform, std::function<void()> cancelAction = {},
                       std::function<void()> okAction = {}, QWidget *parent = nullptr);

    const std::shared_ptr<SVTransform> &transform() const { return m_transform; }
    SVNumericTextField *field(const QString &name) const;
    // Takes the text typed in any field as if it had been committed, so that nothing typed is lost.
    void commitEditing();
    // Shows the transform's values again (fields being edited keep what was typed).
    void refresh();

    // The value a field stores for the typed one: a zoom below the smallest of every editor stores that
    // smallest; a value that is not a finite number stores nothing.
    static std::optional<double> storedValue(const QString &field, double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A field given a new appearance takes the background that appearance asks for.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<SVTransform> m_transform;
    std::function<void()> m_cancelAction;
    std::function<void()> m_okAction;
    platform::Cancellable m_observer;
    bool m_restyling = false;
};
