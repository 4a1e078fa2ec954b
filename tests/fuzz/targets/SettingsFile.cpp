// The settings file the program reads at every start: a file of lines opened as the user defaults, a few
// keys read through every typed getter, and the file written again with what was read.
#include "FuzzSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    // A file of its own for every input: the settings keep a file they read for the next store on its path.
    static int inputs = 0;
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("Slidovia-%1.ini").arg(++inputs));
    {
        platform::UserDefaults defaults(path);
        for (const char *key : {"a", "b", "c", "d"}) {
            const QString name = QString::fromLatin1(key);
            defaults.value(name).toString();
            defaults.boolValue(name);
            defaults.integerValue(name);
            defaults.doubleValue(name);
            defaults.stringValue(name);
            defaults.dataValue(name);
        }
        defaults.setValue(QStringLiteral("written"), true);
        defaults.sync();
    }
    QFile::remove(path);
    return 0;
}
