#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>
#include <vector>

class SVMacLocateMissingMediaFileCell;
class SVMacMissingFilesAssistantViewController;
class SVMediaObject;

// One row per object of the assistant's list, rebuilt whenever the list changes. The list is as tall as all
// its rows, but only the rows in view are made, so that a show missing thousands of files opens the sheet at
// once and scrolls without a pause.
class SVMacLocateMissingMediaFileList : public QWidget {
public:
    explicit SVMacLocateMissingMediaFileList(
        const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent = nullptr);

    // The rows made for the part of the list in view, in list order; every row of a short list.
    const std::vector<SVMacLocateMissingMediaFileCell *> &cells() const { return m_cells; }
    // The list row of cells().front().
    qsizetype firstMadeRow() const { return m_firstRow; }
    qsizetype rowCount() const { return qsizetype(m_objects.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    // Makes the rows that come into view, drops those that left it, and places them.
    void placeRows();
    QRect rowsInViewBand() const;
    int rowPitch() const;

    std::weak_ptr<SVMacMissingFilesAssistantViewController> m_controller;
    std::vector<std::shared_ptr<SVMediaObject>> m_objects;
    std::vector<SVMacLocateMissingMediaFileCell *> m_cells;
    qsizetype m_firstRow = 0;
    int m_rowHeight = 0;
    bool m_rowsEnabled = true;
    platform::Cancellable m_observer;
};
