#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>
#include <vector>

class SVMacLocateMissingMediaFileCell;
class SVMacMissingFilesAssistantViewController;

// One row per object of the assistant's list, rebuilt whenever the list changes.
class SVMacLocateMissingMediaFileList : public QWidget {
public:
    explicit SVMacLocateMissingMediaFileList(
        const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent = nullptr);

    const std::vector<SVMacLocateMissingMediaFileCell *> &cells() const { return m_cells; }

private:
    void rebuild();

    std::weak_ptr<SVMacMissingFilesAssistantViewController> m_controller;
    std::vector<SVMacLocateMissingMediaFileCell *> m_cells;
    platform::Cancellable m_observer;
};
