/*
 * Lays the header row and the body of an inspector into the owner widget and ties both to one
 * expanded flag. Both constructors go through build(); the one given a function passes an empty
 * column, which makeContentIfExpanded() fills later. From then on the inspector calls sync(),
 * which first fills the column if that is due, then updates the disclosure view and last the
 * pop-up.
 */
#include "SVOptionsInspectorFrame.h"

#include "SVMacOptionsGroupView.h"

#include "theme/SVMacActionPopup.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

SVOptionsInspectorFrame::SVOptionsInspectorFrame(QWidget *owner, platform::Binding<bool> isExpanded,
                                                 const QString &title, std::vector<QWidget *> headerWidgets,
                                                 MenuItems menu, std::optional<platform::Binding<int>> chosen,
                                                 QWidget *content, std::function<void()> toggled)
    : m_emptySelection(std::make_shared<HVSelectionController>(nullptr))
{
    build(owner, std::move(isExpanded), title, std::move(headerWidgets), std::move(menu), std::move(chosen),
          subGroupBox(content), std::move(toggled));
}

SVOptionsInspectorFrame::SVOptionsInspectorFrame(QWidget *owner, platform::Binding<bool> isExpanded,
                                                 const QString &title, std::vector<QWidget *> headerWidgets,
                                                 MenuItems menu, std::optional<platform::Binding<int>> chosen,
                                                 Content makeContent, std::function<void()> toggled)
    : m_emptySelection(std::make_shared<HVSelectionController>(nullptr)), m_makeContent(std::move(makeContent))
{
    // The body is an empty column until the content is made into it.
    m_lateBody = new QWidget;
    auto *column = new QVBoxLayout(m_lateBody);
    column->setContentsMargins(0, 0, 0, 0);
    build(owner, std::move(isExpanded), title, std::move(headerWidgets), std::move(menu), std::move(chosen), m_lateBody,
          std::move(toggled));
    // Has to follow build(): isExpanded() asks m_disclosure, which is null until then.
    makeContentIfExpanded();
}

void SVOptionsInspectorFrame::build(QWidget *owner, platform::Binding<bool> isExpanded, const QString &title,
                                    std::vector<QWidget *> headerWidgets, MenuItems menu,
                                    std::optional<platform::Binding<int>> chosen, QWidget *body,
                                    std::function<void()> toggled)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The binding is still needed here and is moved only into the disclosure view below, so the
    // button and the view work on the same flag.
    m_button = new HVDisclosureButton(title, isExpanded);
    m_button->onToggle = std::move(toggled);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    for (QWidget *widget : headerWidgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addStretch();
    m_popup = new SVMacActionPopup;
    row->addWidget(m_popup, 0, Qt::AlignVCenter);
    // Asked when the menu opens, so that Copy and Paste are enabled for that moment.
    hvpopupmenu::attach(m_popup, std::move(menu), std::move(chosen), 0);

    m_disclosure = new HVDisclosureView(std::move(isExpanded), SVMacOptionsGroupView::headerSpacing, header, body);
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_disclosure);
    // Stays hidden until the first sync(), which is told whether the inspector has a menu.
    m_popup->hide();
}

void SVOptionsInspectorFrame::makeContentIfExpanded()
{
    // An empty m_makeContent means that the content was given made or has been made already.
    if (!m_makeContent || !isExpanded())
        return;
    // std::exchange empties the member before the function runs, so a sync() reached from inside
    // it finds nothing to make and the content is not made twice.
    QWidget *content = std::exchange(m_makeContent, {})();
    m_lateBody->layout()->addWidget(subGroupBox(content));
}

bool SVOptionsInspectorFrame::isExpanded() const
{
    return m_disclosure->isExpanded();
}

void SVOptionsInspectorFrame::sync(bool hasMenu)
{
    makeContentIfExpanded();
    m_disclosure->sync();
    m_popup->setVisible(hasMenu && isExpanded());
}

HVSelectionController &SVOptionsInspectorFrame::selection(const std::shared_ptr<HVSelectionController> &current) const
{
    // The reference keeps nothing alive: it lasts as long as the caller's `current`, or as the
    // frame where the empty selection stands in.
    return current ? *current : *m_emptySelection;
}

HVMenuItemSpecs
SVOptionsInspectorFrame::copyPasteResetSteps(SVCopyPasteProtocol &protocol,
                                             const std::function<void(const std::function<void()> &)> &step)
{
    HVMenuItemSpecs items = protocol.copyPasteResetMenuItems();
    for (HVMenuItemSpec &item : items) {
        // The old action is copied into the capture before the assignment replaces it, so the
        // wrapper calls the protocol's action and not itself. An item without an action still runs
        // `step`, with nothing done inside.
        item.action = [step, action = item.action] {
            step([&] {
                if (action)
                    action();
            });
        };
        item.writesValue = false;
    }
    return items;
}
