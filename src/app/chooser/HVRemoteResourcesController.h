#pragma once

#include <QString>
#include <QUrl>
#include <vector>

// The downloadable content packages the chooser's demo and tutorial panes list. Nothing is fetched here:
// the list stays empty until a content source is configured.
class HVRemoteResourcesController {
public:
    struct Package {
        QString identifier;
        QString title;
        // "demo", "user", "showcase", "tutorial", ...
        QString type;
        QUrl url;
    };

    static HVRemoteResourcesController &shared();

    const std::vector<Package> &packages() const { return m_packages; }
    void setPackages(std::vector<Package> packages) { m_packages = std::move(packages); }

private:
    std::vector<Package> m_packages;
};
