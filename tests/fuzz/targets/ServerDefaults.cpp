// The defaults a server supplies at launch: a property list read under the size limit, and the entries
// the program's policy lets through, as they would be stored.
#include "FuzzSupport.h"

#include "preferences/SVMacServerDefaults.h"

#include "platform/coding/CodingError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const HVServerDefaults::Policy policy = SVMacServerDefaults::policy();
    try {
        const platform::PlistValue value = HVServerDefaults::read(fuzzsupport::bytes(data, size), policy);
        QStringList refused;
        const QVariantMap entries = HVServerDefaults::acceptedEntries(value, policy, &refused);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            it.value().toString();
    } catch (const platform::CodingError &) {
    }
    return 0;
}
