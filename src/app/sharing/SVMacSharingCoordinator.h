#pragma once

#include <QIcon>
#include <QString>
#include <memory>

struct SVPaneContext;

// One way of sharing a slideshow (a player application, an upload, a device, a movie): the icon of its
// menu item and the start of the sharing assistant for a document. One subclass per kind.
class SVMacSharingCoordinator {
public:
    virtual ~SVMacSharingCoordinator() = default;

    // The kind's name, also the last part of its menu item's identifier ("share.<kind>").
    virtual QString kind() const = 0;
    virtual QIcon icon() const;
    virtual bool isEnabled() const { return true; }
    // Starts the sharing assistant for the context's document; nothing once the document is gone. The
    // assistant is not there yet: the request is logged and nothing else happens.
    virtual void share(const SVPaneContext &context) const;

    // The coordinator of the kind named by a menu identifier's last part; none for an unknown kind.
    static std::unique_ptr<SVMacSharingCoordinator> make(const QString &kind);
};

class SVMacSharingCoordinatorPlayer : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("player"); }
};

class SVMacSharingCoordinatorYouTube : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("youtube"); }
};

class SVMacSharingCoordinatorTV : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("tv"); }
};

class SVMacSharingCoordinatoriPad : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("iPad"); }
};

class SVMacSharingCoordinatoriPhone : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("iPhone"); }
};

class SVMacSharingCoordinatorProRes : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("prores"); }
};

class SVMacSharingCoordinatorCustom : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("custom"); }
};
