#pragma once

#include <QString>
#include <QStringList>

// The program's version and the versions of the libraries it was built against.
class SVBuildInfo {
public:
    static QString version();
    static QStringList libraries();
};
