#include "SVApplicationStartup.h"
#include "SVBuildInfo.h"
#include "SVLibraryVersions.h"

#include <QCoreApplication>
#include <QTextStream>

// Until the application window exists the program reports what it was built with and exits.
int main(int argc, char **argv)
{
    SVApplicationStartup::prepareEnvironment();
    QCoreApplication app(argc, argv);
    SVApplicationStartup::run();
    QTextStream out(stdout);
    out << "Slidovia " << SVBuildInfo::version() << "\n";
    for (const auto &line : SVLibraryVersions::lines())
        out << "  " << line << "\n";
    return 0;
}
