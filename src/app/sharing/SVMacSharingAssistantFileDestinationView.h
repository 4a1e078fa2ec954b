#pragma once

#include "SVMacSharingAssistantPage.h"

// The destination: the movie file (or the player's folder) with the estimated size and the free space.
class SVMacSharingAssistantFileDestinationView : public SVMacSharingAssistantPage {
public:
    static inline const QString didSetDstFileURLNotification =
        QStringLiteral("SVMacSharingAssistantFileDestinationView.didSetDstFileURL");

    explicit SVMacSharingAssistantFileDestinationView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                      QWidget *parent = nullptr);
    void refresh() override;
    // Without a destination the save panel opens by itself, panelDelay after the page appeared.
    void didAppear() override;
    static constexpr std::chrono::milliseconds panelDelay{300};
    void showSavePanel();
    // Applies a chosen destination; a destination that cannot take the movie is refused with the reason
    // shown on the page, and nothing on disk is touched.
    void setURL(const QUrl &url);

    QString fileSize() const;
    QString freeSpace() const;
    bool showFreeSpaceWarning() const;
    QString freeSpaceWarning() const;
    const QString &refusal() const { return m_refusal; }
    QPushButton *chooseButton() const { return m_choose; }

    // Why the movie cannot go to `url`; none when it can.
    static std::optional<QString> destinationProblem(const QUrl &url, SVMacSharingCoordinator::Style style);
    // The hidden working folder beside a destination, on its file system; made by the export, not here.
    static QUrl temporaryFolder(const QUrl &destination);

private:
    QLabel *m_message;
    QLabel *m_path;
    QPushButton *m_choose;
    QLabel *m_sizeBox;
    QLabel *m_refusalBox;
    QLabel *m_warningBox;
    QString m_refusal;
};
