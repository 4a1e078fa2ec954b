#include "SVApplicationStartup.h"
#include "SVBuildInfo.h"

#include <QCoreApplication>
#include <QTextStream>

// Until the application window exists the program reports what it was built with and exits.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SVApplicationStartup::run();
    QTextStream out(stdout);
    out << "Slidovia " << SVBuildInfo::version() << "\n";
    for (const auto &line : SVBuildInfo::libraries())
        out << "  " << line << "\n";
    return 0;
}
