#pragma once

#include <QByteArray>
#include <memory>

// The link to companion devices near by. This platform has no companion-device link: no peer ever
// connects, so what is sent is logged and dropped.
class HVBonjourControllerDelegate {
public:
    virtual ~HVBonjourControllerDelegate() = default;
    virtual void didConnect(const QByteArray &peer) { (void)peer; }
    virtual void didDisconnect(const QByteArray &peer) { (void)peer; }
    virtual void didReceiveData(const QByteArray &data) { (void)data; }
};

class HVBonjourController {
public:
    static HVBonjourController &shared();

    HVBonjourControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(HVBonjourControllerDelegate *delegate) { m_delegate = delegate; }
    // Logs the data, then sends it to every connected peer; with none (always here) logs that and drops it.
    void send(const QByteArray &data);
    int connectedPeerCount() const { return 0; }

private:
    HVBonjourController() = default;
    HVBonjourControllerDelegate *m_delegate = nullptr;
};
