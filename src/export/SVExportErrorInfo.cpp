/*
 * Flattens a caught exception into plain values that can be compared and passed on to a delegate.
 */
#include "SVExportErrorInfo.h"

#include "SVExportError.h"

bool SVExportErrorInfo::isUserCanceled() const
{
    return domain == QLatin1String(SVExportError::domain) &&
           code == static_cast<int>(SVExportError::Code::userCanceled);
}

SVExportErrorInfo SVExportErrorInfo::from(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SVExportError &exportError) {
        return {QString::fromLatin1(SVExportError::domain), exportError.position(), exportError.reason()};
    } catch (const std::exception &other) {
        return {QStringLiteral("SlidoviaExport.failure"), -1, QString::fromUtf8(other.what())};
    } catch (...) {
        return {QStringLiteral("SlidoviaExport.failure"), -1, QStringLiteral("unknown failure")};
    }
    // Reached only for a null pointer: empty texts and code -1.
    return {};
}
