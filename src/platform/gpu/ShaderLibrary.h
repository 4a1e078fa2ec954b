#pragma once

#include "GlHandle.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

namespace platform::gpu {

// A linked program: one vertex and one fragment function.
class Program {
public:
    Program(ProgramName name, QString key);

    GLuint id() const { return name_.get(); }
    const QString &key() const { return key_; }
    void use() const { glUseProgram(id()); }
    // -1 when the program has no such active uniform.
    GLint uniformLocation(const char *name) const;
    // Ties a uniform block to a binding point; false when the program has no block of that name.
    bool bindUniformBlock(const char *blockName, GLuint binding) const;
    // Ties a sampler uniform to a texture unit; nothing when the program has no such sampler.
    void bindSampler(const char *name, GLint unit) const;

private:
    ProgramName name_;
    QString key_;
};

using ProgramPtr = std::shared_ptr<Program>;

// The shader functions of the program's resources: one GLSL file per function, "<root>/<name>.glsl",
// written without a version line. A program is compiled from a vertex and a fragment function with a list
// of preprocessor defines ("NAME" or "NAME=VALUE") as its variant, once per key, and cached. A line
// `#include "other.glsl"` pulls in a file of the same folder (the shared record declarations).
// The cache is per library; use one library per share group of contexts.
class ShaderLibrary {
public:
    static constexpr const char *defaultRoot = ":/slidovia/shaders";

    explicit ShaderLibrary(QString root = QString::fromLatin1(defaultRoot));

    // The one library of a root for the process's share group (Context::deviceShareGroup()), kept until the
    // process ends, so that every context of the group, and every window opened later, uses the programs
    // compiled once. Only for programs whose state nobody changes once they are built (their parameters go
    // through uniform blocks): a uniform set on one thread would show in another thread's draws.
    static std::shared_ptr<ShaderLibrary> ofShareGroup(const void *group, const QString &root);

    const QString &root() const { return root_; }
    // Whether a function of that name is among the resources.
    bool hasFunction(const QString &name) const;
    // The function's text with its includes resolved; GpuError::missingShader when absent.
    QByteArray source(const QString &name) const;

    // Throws GpuError::missingShader, compileFailed or linkFailed (the message carries the driver's log).
    // A current context is needed.
    ProgramPtr program(const QString &vertexName, const QString &fragmentName, QStringList defines = {});
    // How many programs have been compiled so far (the cache's size).
    int compiledCount() const;

    static QString key(const QString &vertexName, const QString &fragmentName, QStringList defines);

private:
    QByteArray resolved(const QString &name, int depth) const;

    QString root_;
    mutable std::mutex mutex_;
    QHash<QString, ProgramPtr> programs_;
};

} // namespace platform::gpu
