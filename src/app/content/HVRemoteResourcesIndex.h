#pragma once

#include "HVRemoteResourcesPackage.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

// The package index of a content server, a JSON document:
//
//     {"baseURL": "https://content.example/", "packages": [<package description>, …]}
//
// "baseURL" is optional: without it, addresses in the index are relative to the index's own folder. Package
// descriptions are those of HVRemoteResourcesPackage.
struct HVRemoteResourcesIndex {
    // Bigger indexes are refused without being parsed.
    static constexpr qsizetype maximumSize = 8 * 1024 * 1024;
    static constexpr qsizetype maximumPackageCount = 10000;

    // Where the index was read from, and what its addresses resolve against.
    QUrl url;
    QUrl baseURL;
    std::vector<std::shared_ptr<HVRemoteResourcesPackage>> packages;
    // What was left out, one line per package: unreadable descriptions and repeated uuids.
    QStringList skipped;

    // Throws HVRemoteResourcesError (invalidPackageFile) for data that is not an index: not JSON, not an
    // object, no list of packages, too big. A package that cannot be read, or repeats the uuid of an earlier
    // one, is left out and noted in `skipped`; the first of a uuid wins.
    static HVRemoteResourcesIndex parse(const QByteArray &json, const QUrl &indexURL);
};
