#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The libraries the program is built on: their versions (as the program runs with them where a library tells
// its own, else as it was built against) and their licences.
class SVLibraryVersions {
public:
    struct Library {
        QString name;
        QString version;
        QString licence;
    };

    static std::vector<Library> libraries();
    // One line a library: its name, its version and, in parentheses, its licence.
    static QStringList lines();
};
