#pragma once

#include "SVMacSharingAssistantPage.h"

// The end of the run: the written movie (or player) with its size and a reveal button, or what went wrong.
class SVMacSharingAssistantFinishView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantFinishView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;

    // The failure to show: the coordinator's, else a missing file at the destination; none on success.
    std::optional<SVExportErrorInfo> error() const;
    bool isSuccess() const { return !error(); }
    bool fileNotFound() const;
    QString errorMessage() const;
    QString sizeInfo() const;
    void reveal();
    // The uploaded video's address as plain text on the clipboard (empty without one).
    void copyURL();

    // The text for a failure of the export, an upload or the player maker.
    static QString messageFor(const SVExportErrorInfo &error);
    // Markup removed: tags dropped, entities of the five XML characters decoded, control characters gone.
    static QString plainText(const QString &text);

private:
    QLabel *m_header;
    QLabel *m_message;
    QLabel *m_path;
    QPushButton *m_reveal;
    QLabel *m_infoBox;
    QLabel *m_errorBox;
    QLabel *m_uploadHeader;
    QLabel *m_uploadURL;
    QPushButton *m_copyURL;
};
