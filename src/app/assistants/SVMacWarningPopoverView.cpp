/*
 * Lays out a warning as a column of title, texts and remedy buttons, and shows such content in a
 * popover. Subclasses fill the column with addText() and addButton(). A remedy can make its change
 * through performNamedStep() or replaceMediaFile(), and closeOnNextTurnUnless() then takes the
 * popover away if the warning is gone. present() keeps the popover in a function static shared by
 * its callers, so one shown there replaces the one before.
 */
#include "SVMacWarningPopoverView.h"

#include "importviews/SVMediaFileCommands.h"
#include "pane/SVMacAuthoringDocument.h"

#include "document/SVDocument.h"
#include "layers/SVMediaObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

SVMacWarningPopoverView::SVMacWarningPopoverView(const QString &objectName, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    QFont small = font();
    small.setPointSize(11);
    setFont(small);
    m_stack = new QVBoxLayout(this);
    m_stack->setSpacing(12);
    // addText() turns word wrap on, so the title has to switch it off again below. Its bold font
    // starts from the label's own font and changes only size and weight.
    QLabel *titleLabel = addText(QStringLiteral("title"), title);
    QFont bold = titleLabel->font();
    bold.setPointSize(13);
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setWordWrap(false);
    setMaximumWidth(270);
}

QString SVMacWarningPopoverView::alertText(const QString &key, const QString &english)
{
    return platform::localized(key, QStringLiteral("SVMacAuthoringAlert"), QStringLiteral("-custom"), QString(),
                               english);
}

QString SVMacWarningPopoverView::undoName(const QString &key, const QString &table)
{
    return platform::localized(key, table, QStringLiteral("-custom"), QString(), key);
}

void SVMacWarningPopoverView::performNamedStep(const SVDocument &document, const QString &name,
                                               const std::function<void()> &changes)
{
    // The local pointer keeps the undo manager alive for the guard, which holds it raw. Locals are
    // destroyed in reverse order, so the group ends before this pointer lets go.
    const std::shared_ptr<platform::UndoManager> undo = document.sharedUndoManager();
    const platform::UndoGroupGuard step(undo.get(), name, platform::UndoGroupGuard::Placement::ownStep);
    changes();
}

std::shared_ptr<SVMacAuthoringDocument>
SVMacWarningPopoverView::authoringDocumentOf(const std::shared_ptr<SVModelObject> &object)
{
    return object ? std::dynamic_pointer_cast<SVMacAuthoringDocument>(object->document()) : nullptr;
}

bool SVMacWarningPopoverView::hasDurationWarning(const SVMediaObject &object)
{
    return object.authoringState() == SVMediaObject::AuthoringState::mediaDurationWarning;
}

void SVMacWarningPopoverView::replaceMediaFile(const std::shared_ptr<SVMediaObject> &object)
{
    const auto document = authoringDocumentOf(object);
    // A missing document, an unset function and a function that answers null all end at the one
    // check below, and nothing happens.
    const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
    const auto commands = context.mediaFileCommands ? context.mediaFileCommands() : nullptr;
    if (!commands)
        return;
    // The view may be gone by the time the command reports back, hence the QPointer.
    commands->replaceMediaFile(object, [self = QPointer<SVMacWarningPopoverView>(this)](std::exception_ptr) {
        if (self)
            self->closeWhenOkay();
    });
}

QLabel *SVMacWarningPopoverView::addText(const QString &objectName, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    m_stack->addWidget(label);
    return label;
}

QPushButton *SVMacWarningPopoverView::addButton(const QString &objectName, const QString &title,
                                                std::function<void()> action)
{
    auto *button = new QPushButton(title, this);
    button->setObjectName(objectName);
    // Keeps Return in a dialog from clicking a remedy by way of auto-default.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    m_stack->addLayout(row);
    m_buttons.push_back(button);
    // One width for all, that of the longest title.
    int width = 0;
    // The width is worked out again over all buttons at each addition. With hints of 80 and then
    // 120, the first button starts at 80 and both stand at 120 after the second.
    for (QPushButton *each : m_buttons)
        width = std::max(width, each->sizeHint().width());
    for (QPushButton *each : m_buttons)
        each->setMinimumWidth(width);
    return button;
}

void SVMacWarningPopoverView::closeOnNextTurnUnless(std::function<bool()> stillWarned)
{
    platform::DispatchQueue::main().async(
        [self = QPointer<SVMacWarningPopoverView>(this), stillWarned = std::move(stillWarned)] {
            // The view is tested first, so stillWarned may use what the view owns. Waiting a turn
            // also lets a click handler return before its button's popover closes.
            if (!self || stillWarned())
                return;
            if (platform::HVPopover *popover = self->popover())
                popover->close();
        });
}

platform::HVPopover *SVMacWarningPopoverView::present(QWidget *content, int style, const QRect &rect, QWidget &widget,
                                                      platform::HVPopover::Edge edge)
{
    // Left to the end of the process on purpose: a popover must not outlive the application object.
    static platform::HVPopover *current = nullptr;
    // The old popover goes before the content is looked at, so a call without content simply
    // closes what is shown.
    delete current;
    current = nullptr;
    if (!content)
        return nullptr;
    current = new platform::HVPopover(content, style, platform::HVPopover::ColorScheme::dark);
    // The frame is the connection's context, so the connection ends with the frame. The lambda
    // clears the static after deleting, or the next call would delete the same popover again.
    QObject::connect(&widget, &QObject::destroyed, current->frame(), [] {
        delete current;
        current = nullptr;
    });
    current->show(rect, widget, edge);
    return current;
}
