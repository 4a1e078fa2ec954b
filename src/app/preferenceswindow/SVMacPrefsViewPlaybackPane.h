#pragma once

#include "SVMacPrefsPane.h"

#include <QImage>
#include <QUrl>
#include <optional>

class QLabel;

// One 80-point square of the remote-control section: a link's QR code (none when there is no link to
// encode) and, over it, the red "COMING SOON" band across the square at -45 degrees while the badge shows.
class SVMacPrefsRemoteCodeView : public QWidget {
public:
    static constexpr int side = 80;
    SVMacPrefsRemoteCodeView(std::optional<QUrl> url, bool showBadge, QWidget *parent = nullptr);

    const std::optional<QUrl> &url() const { return m_url; }
    // The code as drawn in the square; none without a link.
    const std::optional<QImage> &code() const { return m_code; }
    bool showsBadge() const { return m_showBadge; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QUrl> m_url;
    std::optional<QImage> m_code;
    bool m_showBadge;
};

// The playback pane: what the space key does, whether playback starts at the first slide, and the remote
// control: its switch (showing whether the server really listens, and why not), and the QR codes of the
// companion app and, while the server listens, of the remote page.
class SVMacPrefsViewPlaybackPane : public SVMacPrefsPane {
public:
    SVMacPrefsViewPlaybackPane(SVPrefs &prefs, SVRemoteWebServer &webServer, QWidget *parent = nullptr);

    HVPicker *spaceKeyPicker() const { return m_spaceKey; }
    QCheckBox *remoteSwitch() const { return m_remoteSwitch; }
    // Why the switched-on remote control does not listen; hidden while there is nothing to say.
    QLabel *remoteProblem() const { return m_remoteProblem; }
    SVMacPrefsRemoteCodeView *appStoreCode() const { return m_appStoreCode; }
    SVMacPrefsRemoteCodeView *remoteCode() const { return m_remoteCode; }

    // The companion app's link as the user defaults give it ("remoteAppStoreURL"): an http or https address;
    // none when nothing is stored or the text is no such address. No built-in link: the square then shows
    // only the badge.
    static std::optional<QUrl> appStoreURL();
    // The address the page's code carries, the same as the playback assistant's (the server's
    // phonePageURL()); none while the server does not listen.
    static std::optional<QUrl> remoteURL(const SVRemoteWebServer &webServer);

    void refresh() override;

private:
    void rebuildCodes();

    SVRemoteWebServer &m_webServer;
    HVPicker *m_spaceKey;
    QCheckBox *m_remoteSwitch;
    QLabel *m_remoteProblem;
    QWidget *m_codes;
    SVMacPrefsRemoteCodeView *m_appStoreCode = nullptr;
    SVMacPrefsRemoteCodeView *m_remoteCode = nullptr;
    QString m_shownCodes;
};
