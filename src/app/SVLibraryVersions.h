#pragma once

#include <QStringList>

// The versions of the libraries the program was built against and runs with, one line each.
class SVLibraryVersions {
public:
    static QStringList lines();
};
