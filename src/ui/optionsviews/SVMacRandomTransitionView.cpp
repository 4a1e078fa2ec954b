/*
 * Builds columns of check boxes over the random-transition candidates and the modal panel that
 * carries them. The view keeps no list of chosen types: a click writes through the controller's
 * binding for the type, and refresh() reads every box back from there. Each box carries its type's
 * raw value as a property, which is how checkBox() and refresh() get from a widget to its type.
 * Keys that reach the panel are passed to the view, so Return and Escape end in the same ok() and
 * cancel() as the buttons.
 */
#include "SVMacRandomTransitionView.h"

#include "HVRandomTransitionController.h"

#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Localization.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacTransitionOptionsView"));
}

// The panel hands every key to its view, which alone decides what Return, Enter and Escape do.
class Panel : public QDialog {
public:
    using QDialog::QDialog;
    // Null until present() has built the view, which takes the panel as its parent and so comes
    // second; until then keys get QDialog's own handling.
    SVMacRandomTransitionView *view = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (view)
            QCoreApplication::sendEvent(view, event);
        else
            QDialog::keyPressEvent(event);
    }
};

} // namespace

SVMacRandomTransitionView::SVMacRandomTransitionView(std::vector<std::shared_ptr<SVTransitionObject>> transitions,
                                                     HVRandomTransitionController &controller, QWidget *parent)
    : QWidget(parent), m_transitions(std::move(transitions)), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacRandomTransitionView"));
    setMinimumWidth(minimumWidth);
    auto *content = new QVBoxLayout(this);
    auto *columnsRow = new QHBoxLayout;
    columnsRow->setSpacing(20);
    const auto &types = SVTransitionType::allTypes();
    // Rounded up so that no type is left over for a fourth column: 23 types give (23 + 3 - 1) / 3
    // = 8, with columns starting at 0, 8 and 16 and the last one taking the remaining 7.
    const std::size_t groupSize = (types.size() + columnCount - 1) / columnCount;
    for (std::size_t start = 0; start < types.size(); start += groupSize) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        std::vector<QCheckBox *> boxes;
        for (std::size_t index = start; index < std::min(types.size(), start + groupSize); ++index) {
            const SVTransitionType type = types[index];
            auto *box = new QCheckBox(type.displayName(), this);
            box->setObjectName(type.name());
            box->setProperty("transitionType", type.rawValue());
            // A type without its picture shows its name alone.
            if (const auto icon = type.selectedIcon())
                box->setIcon(QIcon(QPixmap::fromImage(*icon)));
            // The signal has to be clicked and not toggled: setChecked() in refresh() emits
            // toggled as well, which would write back to the controller while the boxes are only
            // being read. The refresh after the write shows what the controller now holds, even
            // where that differs from the click.
            connect(box, &QCheckBox::clicked, this, [this, type](bool on) {
                m_controller.binding(type).setValue(on);
                refresh();
            });
            column->addWidget(box);
            boxes.push_back(box);
        }
        column->addStretch();
        columnsRow->addLayout(column);
        m_columns.push_back(std::move(boxes));
    }
    content->addLayout(columnsRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    m_cancel = new QPushButton(text("Cancel"), this);
    m_apply = new QPushButton(text("Apply"), this);
    m_apply->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { ok(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    content->addLayout(buttons);
    setFocusPolicy(Qt::StrongFocus);
    refresh();
}

QDialog *SVMacRandomTransitionView::present(QWidget *parent,
                                            std::vector<std::shared_ptr<SVTransitionObject>> transitions)
{
    auto *panel = new Panel(parent ? parent->window() : nullptr);
    panel->setObjectName(QStringLiteral("SVMacRandomTransitionPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(text("Random Transition"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    panel->view = new SVMacRandomTransitionView(std::move(transitions), HVRandomTransitionController::shared(), panel);
    layout->addWidget(panel->view);
    // Measured only once the view is in the layout, because the hint comes from its contents.
    panel->setFixedSize(panel->sizeHint());
    // Window-modal: the document window waits for the panel, the program's event loop runs on.
    panel->open();
    // open() returns at once, so the caller gets a panel that is still on screen. The pointer is
    // no longer valid after closing, since the panel deletes itself then.
    return panel;
}

// Null for a raw value that none of the boxes carries.
QCheckBox *SVMacRandomTransitionView::checkBox(int rawType) const
{
    for (const auto &column : m_columns) {
        for (QCheckBox *box : column) {
            if (box->property("transitionType").toInt() == rawType)
                return box;
        }
    }
    return nullptr;
}

void SVMacRandomTransitionView::refresh()
{
    for (const auto &column : m_columns) {
        for (QCheckBox *box : column) {
            const auto type = SVTransitionType::fromRawValue(box->property("transitionType").toInt());
            // A raw value that yields no type leaves its box unchecked without asking the
            // controller.
            box->setChecked(type && m_controller.binding(*type).value());
        }
    }
}

void SVMacRandomTransitionView::ok()
{
    // The flag is not cleared again, so one view applies its transitions once, and a repeated
    // Return or click stops here.
    if (m_isApplying)
        return;
    m_isApplying = true;
    setEnabled(false);
    m_controller.apply(m_transitions);
    // In the panel from present(), window() is that dialog, and accept() closes it with the
    // accepted result. A view placed in a window of another kind closes that window instead.
    if (auto *panel = qobject_cast<QDialog *>(window()))
        panel->accept();
    else
        window()->close();
}

void SVMacRandomTransitionView::cancel()
{
    if (auto *panel = qobject_cast<QDialog *>(window()))
        panel->reject();
    else
        window()->close();
}

void SVMacRandomTransitionView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return;
    case Qt::Key_Escape:
        cancel();
        return;
    default:
        // Accepting stops the event here. An ignored key would go on to the parent widget, which
        // in the panel sends it straight back to this view, without end.
        event->accept();
    }
}
