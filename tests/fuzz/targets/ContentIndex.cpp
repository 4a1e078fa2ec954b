// A content server's package index, as the content controller reads it: JSON of package descriptions whose
// paths must stay plain and relative.
#include "FuzzSupport.h"

#include "content/HVRemoteResourcesError.h"
#include "content/HVRemoteResourcesIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    try {
        const auto index = HVRemoteResourcesIndex::parse(fuzzsupport::bytes(data, size),
                                                         QUrl(QStringLiteral("https://content.example/index.json")));
        for (const auto &package : index.packages) {
            package->shouldPromptForInstallPath();
            if (!index.baseURL.resolved(QUrl(package->downloadURL)).isValid() && !package->downloadURL.isEmpty())
                continue;
            for (const auto &item : package->items) {
                if (!HVRemoteResourcesPackage::isPlainRelativePath(item.path))
                    __builtin_trap();
            }
        }
    } catch (const HVRemoteResourcesError &) {
    }
    return 0;
}
