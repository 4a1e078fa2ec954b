#pragma once

#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <optional>

class QToolButton;

// What the playback settings show of the remote control: a link as a QR code, a caption in the style of
// the remote-control section, and the badge that covers what is not there yet.
struct SVMacPrefsViewPlayback {
    // The link as a QR code, black on white with a quiet zone of four modules, each module `scale` pixels;
    // none when the text does not fit a QR code.
    static std::optional<QImage> qrCode(const QString &text, int scale = 4);
    // A label showing the link's QR code (the link as its tool tip), or "—" when there is none.
    static QLabel *QRCodeImage(const QUrl &url, QWidget *parent = nullptr);
    // A caption: small, wrapped and centred.
    static QLabel *text(const QString &text, QWidget *parent = nullptr);
};

// A small "Coming soon" badge, drawn only when shown.
class SVComingSoonBadge : public QLabel {
public:
    explicit SVComingSoonBadge(bool show, QWidget *parent = nullptr);
};

// The contents of the remote-control information popover: the companion app's store link and the page's
// link (with its pairing key) as QR codes, each under its caption, and beside the page's code its addresses
// as texts to copy.
class SVMacPlaybackAssistantRemoteInfo : public QWidget {
public:
    explicit SVMacPlaybackAssistantRemoteInfo(QWidget *parent = nullptr);
    QLabel *appStoreCode() const { return m_appStoreCode; }
    // The page's QR code while the remote control listens; none otherwise.
    QLabel *remoteCode() const { return m_remoteCode; }
    // The page's addresses as texts, the one of the QR code first, each with its copy button.
    const QList<QLabel *> &addresses() const { return m_addresses; }
    const QList<QToolButton *> &copyButtons() const { return m_copyButtons; }
    // Why there is no page address to show; none while the remote control listens.
    QLabel *remoteProblem() const { return m_remoteProblem; }
    SVComingSoonBadge *badge() const { return m_badge; }

private:
    QLabel *m_appStoreCode = nullptr;
    QLabel *m_remoteCode = nullptr;
    QLabel *m_remoteProblem = nullptr;
    QList<QLabel *> m_addresses;
    QList<QToolButton *> m_copyButtons;
    SVComingSoonBadge *m_badge = nullptr;
};
