#pragma once

#include <QString>
#include <exception>

// An error as the export's delegate receives it: a domain, a code and a text, whatever threw it. An
// SVExportError keeps its domain and case position; any other failure (file system, movie writer) comes
// with the domain "SlidoviaExport.failure", code -1 and its own text.
struct SVExportErrorInfo {
    QString domain;
    int code = -1;
    QString description;

    bool isUserCanceled() const;
    bool operator==(const SVExportErrorInfo &other) const = default;

    static SVExportErrorInfo from(const std::exception_ptr &error);
};
