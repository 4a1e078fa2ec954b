#include "SVOptionsInspectorFrame.h"

#include "SVMacOptionsGroupView.h"

#include "theme/SVMacActionPopup.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SVOptionsInspectorFrame::SVOptionsInspectorFrame(QWidget *owner, platform::Binding<bool> isExpanded,
                                                 const QString &title, std::vector<QWidget *> headerWidgets,
                                                 MenuItems menu, std::optional<platform::Binding<int>> chosen,
                                                 QWidget *content, std::function<void()> toggled)
    : m_emptySelection(std::make_shared<HVSelectionController>(nullptr))
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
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

    m_disclosure =
        new HVDisclosureView(std::move(isExpanded), SVMacOptionsGroupView::headerSpacing, header, subGroupBox(content));
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_disclosure);
    m_popup->hide();
}

bool SVOptionsInspectorFrame::isExpanded() const
{
    return m_disclosure->isExpanded();
}

void SVOptionsInspectorFrame::sync(bool hasMenu)
{
    m_disclosure->sync();
    m_popup->setVisible(hasMenu && isExpanded());
}

HVSelectionController &SVOptionsInspectorFrame::selection(const std::shared_ptr<HVSelectionController> &current) const
{
    return current ? *current : *m_emptySelection;
}

HVMenuItemSpecs
SVOptionsInspectorFrame::copyPasteResetSteps(SVCopyPasteProtocol &protocol,
                                             const std::function<void(const std::function<void()> &)> &step)
{
    HVMenuItemSpecs items = protocol.copyPasteResetMenuItems();
    for (HVMenuItemSpec &item : items) {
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
