#pragma once

#include <QString>
#include <memory>
#include <span>

class SVMacSharingCoordinator;

// The ways of sharing, in the Share menu's order: each one's kind ("youtube"; its menu item is
// "share.youtube", titled in the menu table) and the coordinator it starts. The menu's handlers and
// SVMacSharingCoordinator::make() read this table alone; a rule test holds it to the Share menu's items.
struct SVMacSharingDestination {
    const char *kind;
    // A coordinator of this kind without a document.
    std::shared_ptr<SVMacSharingCoordinator> (*make)();

    static std::span<const SVMacSharingDestination> all();
    // The row of the kind; null for a kind of none.
    static const SVMacSharingDestination *of(const QString &kind);
};
