#pragma once

#include <QString>
#include <QVariantMap>

// The program's diagnostics: the user's consent and the usage events. Both stay on this computer: the
// consent is a record in the user defaults, the events are lines in the log, and nothing is sent anywhere.
class HVDiagnostics {
public:
    // The consent: whether the user was asked, and the answer.
    class Permissions {
    public:
        bool wasAsked() const;
        void setWasAsked(bool asked);
        bool isGranted() const;
        void setGranted(bool granted);
    };

    static HVDiagnostics &shared();
    Permissions &permissions() { return m_permissions; }
    // A line "usage event <name>" with the properties in the log.
    void reportEvent(const QString &name, const QVariantMap &properties = {});

private:
    HVDiagnostics() = default;
    Permissions m_permissions;
};
