#pragma once

#include <QString>

// The program's version.
class SVBuildInfo {
public:
    static QString version();
};
