#pragma once

// What a client sends an export service: start ("export") and cancel.
class SVExportProtocol {
public:
    virtual ~SVExportProtocol() = default;
    // The message "export" (the word itself is reserved in C++).
    virtual void exportMovie() = 0;
    virtual void cancel() = 0;
};
