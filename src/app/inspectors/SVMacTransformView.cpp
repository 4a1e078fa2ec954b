/*
 * Builds a form whose fields are bound to one transform and whose buttons run the actions passed
 * in. A committed value passes through storedValue() into the transform; the transform then
 * announces a change, and the observer refreshes the fields one event loop turn later. An event
 * filter on each field restores its border and background when its palette changes. The form
 * closes nothing itself: that is left to the two actions.
 */
#include "SVMacTransformView.h"

#include "controls/SVModalSheetController.h"
#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "model/SVTransform.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The texts belong to the stage's layer context menu, whose "Edit Geometry" command opens the form.
QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacGesture+ContextMenu"));
}

// One line of the form. The member pointers let a single loop bind every field to its own getter
// and setter.
struct Row {
    const char *name;
    const char *label;
    const SVNumberFormatter &formatter;
    double (SVTransform::*get)() const;
    void (SVTransform::*set)(double);
};

// The labels of the rows share one column at least this wide.
constexpr int labelColumnWidth = 70;
constexpr int spacing = 16;

} // namespace

SVMacTransformView::SVMacTransformView(std::shared_ptr<SVTransform> transform, std::function<void()> cancelAction,
                                       std::function<void()> okAction, QWidget *parent)
    : QWidget(parent), m_transform(std::move(transform)), m_cancelAction(std::move(cancelAction)),
      m_okAction(std::move(okAction))
{
    setObjectName(QStringLiteral("SVMacTransformView"));
    setFixedWidth(sheetWidth);
    auto *stack = new QVBoxLayout(this);

    auto *title = new QLabel(text("Edit Geometry"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    stack->addWidget(title);
    stack->addSpacing(spacing);

    auto *rows = new QGridLayout;
    rows->setColumnMinimumWidth(0, labelColumnWidth);
    rows->setColumnStretch(1, 1);
    // The order here is the order on screen. The names are also keys: field() finds a field by its
    // name, and storedValue() compares with "zoom", so renaming that row would drop the lower
    // limit of the zoom.
    const Row table[] = {
        {"x", "X Position:", SVNumberFormatter::pixels(), &SVTransform::x, &SVTransform::setX},
        {"y", "Y Position:", SVNumberFormatter::pixels(), &SVTransform::y, &SVTransform::setY},
        {"zoom", "Zoom:", SVNumberFormatter::percent(), &SVTransform::zoom, &SVTransform::setZoom},
        {"rotation", "Rotation:", SVNumberFormatter::degrees(), &SVTransform::rotation, &SVTransform::setRotation},
    };
    int line = 0;
    for (const Row &row : table) {
        auto *field = new SVNumericTextField(this);
        const QString name = QString::fromLatin1(row.name);
        field->setObjectName(name);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setFormatter(row.formatter);
        // Sends the field's events through eventFilter(), which watches for palette changes.
        field->installEventFilter(this);
        field->setStatusHandler([](SVNumericTextField &shown, bool isEnabled, bool isFirstResponder, bool isHovering) {
            SVModalSheetController::borderedTextField(shown, isEnabled, isFirstResponder, isHovering);
        });
        // The binding does not keep the transform alive. Without one, also when the form was given
        // none, the field reads NaN and a write does nothing.
        const std::weak_ptr<SVTransform> weak = m_transform;
        field->setBinding(platform::Binding<double>(
            [weak, get = row.get] {
                const auto shown = weak.lock();
                return shown ? (*shown.*get)() : std::nan("");
            },
            [weak, set = row.set, name](double value) {
                // Both accessors are captured as copies, because the table they come from is gone
                // when the constructor returns.
                const auto edited = weak.lock();
                if (const auto stored = storedValue(name, value); edited && stored)
                    (*edited.*set)(*stored);
            }));
        auto *label = new QLabel(text(row.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        rows->addWidget(label, line, 0);
        rows->addWidget(field, line, 1);
        ++line;
    }
    stack->addLayout(rows);
    stack->addSpacing(spacing);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Takes the address of the action member, which stays valid because the connection ends with
    // this form. Whether the action is empty is tested at the click.
    const auto button = [this, buttons](const char *name, const char *label, std::function<void()> *action) {
        auto *pushButton = new QPushButton(text(label), this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setFixedWidth(buttonWidth);
        // Neither button answers Return: Return commits the field being typed in.
        pushButton->setAutoDefault(false);
        pushButton->setDefault(false);
        connect(pushButton, &QPushButton::clicked, this, [action] {
            if (*action)
                (*action)();
        });
        buttons->addWidget(pushButton);
    };
    button("cancel", "Cancel", &m_cancelAction);
    button("ok", "OK", &m_okAction);
    stack->addLayout(buttons);

    // The change is announced before it is stored: the fields show it once the write is done.
    if (m_transform)
        m_observer =
            m_transform->objectWillChange().sink([this] { QTimer::singleShot(0, this, [this] { refresh(); }); });
}

SVNumericTextField *SVMacTransformView::field(const QString &name) const
{
    // The fields are created with this form as their parent, so searching the direct children is
    // enough.
    return platform::childOfType<SVNumericTextField>(*this, name, Qt::FindDirectChildrenOnly);
}

std::optional<double> SVMacTransformView::storedValue(const QString &field, double value)
{
    // This test has to come first: std::max would hand a NaN or an infinite zoom straight through.
    // With a smallest zoom of 0.1, for example, a typed 0.05 stores 0.1, while -50 for "x" is
    // stored as it is.
    if (!std::isfinite(value))
        return std::nullopt;
    return field == QLatin1String("zoom") ? std::max(value, SVTransform::minimumZoom()) : value;
}

void SVMacTransformView::commitEditing()
{
    // Goes through every field, not just the focused one. Each commit writes through the field's
    // binding, so the transform holds the typed values when this returns.
    for (SVNumericTextField *field : platform::childrenOfType<SVNumericTextField>(*this, Qt::FindDirectChildrenOnly))
        field->commit();
}

void SVMacTransformView::refresh()
{
    // Has each field read its value again through the getter of its binding.
    for (SVNumericTextField *field : platform::childrenOfType<SVNumericTextField>(*this, Qt::FindDirectChildrenOnly))
        field->refresh();
}

bool SVMacTransformView::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = dynamic_cast<SVNumericTextField *>(watched);
    // Without m_restyling the palette set below would come back here as another PaletteChange and
    // recurse without end.
    if (field && event->type() == QEvent::PaletteChange && !m_restyling) {
        // Setting the background is itself a palette change.
        m_restyling = true;
        SVModalSheetController::borderedTextField(*field, field->isEnabled(), field->isEditing(), field->isHovering());
        m_restyling = false;
    }
    // The event is passed on even after restyling, so the field still handles its own palette
    // change.
    return QWidget::eventFilter(watched, event);
}

void SVMacTransformView::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape cancels; with a modifier held the key goes to QWidget like any other.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted before the action runs, since the action may close the sheet this form is in.
        event->accept();
        if (m_cancelAction)
            m_cancelAction();
        return;
    }
    QWidget::keyPressEvent(event);
}
