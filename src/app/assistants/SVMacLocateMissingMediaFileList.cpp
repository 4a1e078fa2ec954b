#include "SVMacLocateMissingMediaFileList.h"

#include "SVMacLocateMissingMediaFileCell.h"
#include "SVMacMissingFilesAssistantViewController.h"

#include "layers/SVMediaObject.h"

#include <QVBoxLayout>

SVMacLocateMissingMediaFileList::SVMacLocateMissingMediaFileList(
    const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    if (controller)
        m_observer = controller->didChange().sink([this] { rebuild(); });
    rebuild();
}

void SVMacLocateMissingMediaFileList::rebuild()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    for (SVMacLocateMissingMediaFileCell *cell : m_cells) {
        layout->removeWidget(cell);
        // A cell may be the sender of the request that changed the list.
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    for (const auto &object : controller->mediaObjects()) {
        auto *cell = new SVMacLocateMissingMediaFileCell(object, controller, this);
        cell->setObjectName(object->id());
        layout->insertWidget(layout->count() - 1, cell);
        m_cells.push_back(cell);
    }
    const bool searching = controller->isSearching();
    for (SVMacLocateMissingMediaFileCell *cell : m_cells)
        cell->setEnabled(!searching);
}
