/*
 * Builds GL programs from GLSL files and caches them by a key of both function names and the
 * sorted defines. A request that misses the cache resolves the includes of each file, puts the
 * version line and defines in front, compiles both stages and links them; a failure at any step
 * throws GpuError before anything is cached. The cache is guarded by a mutex that is released
 * during compilation, so a second look at the cache settles which program stays. Libraries shared
 * between contexts live in a process-wide map with a mutex of its own.
 */
#include "ShaderLibrary.h"

#include "GpuError.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <utility>

namespace platform::gpu {

namespace {

// The reported length counts the terminating zero and is 0 when there is no log, so the buffer
// keeps at least one zero byte for fromUtf8 to stop at.
QString log(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    QByteArray text(std::max(length, 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return QString::fromUtf8(text.constData()).trimmed();
}

ShaderName compile(GLenum stage, const QString &name, const QByteArray &text)
{
    ShaderName shader(glCreateShader(stage));
    const char *source = text.constData();
    const auto length = static_cast<GLint>(text.size());
    glShaderSource(shader.get(), 1, &source, &length);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (!ok)
        throw GpuError(GpuError::Code::compileFailed,
                       QStringLiteral("%1 did not compile: %2").arg(name, log(shader.get(), false)));
    return shader;
}

// The version must come first in GLSL, which is why the files themselves carry none. "A" becomes
// "#define A 1" and "N=4" becomes "#define N 4"; the split is at the first equals sign, so a value
// may contain further ones.
QByteArray header(const QStringList &defines)
{
    QByteArray text("#version 330 core\n");
    for (const QString &define : defines) {
        const qsizetype equals = define.indexOf(QLatin1Char('='));
        if (equals < 0)
            text += "#define " + define.toUtf8() + " 1\n";
        else
            text += "#define " + define.left(equals).toUtf8() + ' ' + define.mid(equals + 1).toUtf8() + '\n';
    }
    // Keeps the driver's line numbers in the log those of the function's own file.
    text += "#line 1\n";
    return text;
}

} // namespace

Program::Program(ProgramName name, QString key) : name_(std::move(name)), key_(std::move(key))
{
}

GLint Program::uniformLocation(const char *name) const
{
    return glGetUniformLocation(id(), name);
}

bool Program::bindUniformBlock(const char *blockName, GLuint binding) const
{
    const GLuint index = glGetUniformBlockIndex(id(), blockName);
    // GL also gives this index for a block that is declared but that the linker dropped as unused.
    if (index == GL_INVALID_INDEX)
        return false;
    glUniformBlockBinding(id(), index, binding);
    return true;
}

void Program::bindSampler(const char *name, GLint unit) const
{
    const GLint location = uniformLocation(name);
    if (location < 0)
        return;
    // glUniform1i writes to the program in use, so this one has to be made current first; it stays
    // current afterwards.
    glUseProgram(id());
    glUniform1i(location, unit);
}

ShaderLibrary::ShaderLibrary(QString root) : root_(std::move(root))
{
}

std::shared_ptr<ShaderLibrary> ShaderLibrary::ofShareGroup(const void *group, const QString &root)
{
    using Key = std::pair<const void *, QString>;
    static std::mutex mutex;
    // Never destroyed: the programs outlive the contexts, and at exit there is none to delete them in.
    static auto *libraries = new std::map<Key, std::shared_ptr<ShaderLibrary>>();
    const std::lock_guard lock(mutex);
    // The lookup inserts a null pointer for a new pair of group and root, which the next step
    // fills while the lock is still held, so two threads cannot make two libraries for one pair.
    std::shared_ptr<ShaderLibrary> &library = (*libraries)[Key(group, root)];
    if (!library)
        library = std::make_shared<ShaderLibrary>(root);
    return library;
}

bool ShaderLibrary::hasFunction(const QString &name) const
{
    return QFile::exists(root_ + QLatin1Char('/') + name + QStringLiteral(".glsl"));
}

QByteArray ShaderLibrary::source(const QString &name) const
{
    return resolved(name, 0);
}

// Works line by line and calls itself for each include, so an included file may include others.
// The requested file has depth 0 and depth 8 is the last allowed; a file that includes itself
// therefore ends in an error instead of endless recursion.
QByteArray ShaderLibrary::resolved(const QString &name, int depth) const
{
    QFile file(root_ + QLatin1Char('/') + name + QStringLiteral(".glsl"));
    if (depth > 8 || !file.open(QIODevice::ReadOnly))
        throw GpuError(GpuError::Code::missingShader,
                       depth > 8 ? QStringLiteral("shader includes nest too deep at %1").arg(name)
                                 : QStringLiteral("no shader function %1 in %2").arg(name, root_));
    static const QRegularExpression include(QStringLiteral(R"(^\s*#include\s+"([^"]+)\.glsl"\s*$)"));
    QByteArray text;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = include.match(QString::fromUtf8(line));
        text += match.hasMatch() ? resolved(match.captured(1), depth + 1) : line;
        text += '\n';
    }
    return text;
}

QString ShaderLibrary::key(const QString &vertexName, const QString &fragmentName, QStringList defines)
{
    defines.sort();
    return vertexName + QLatin1Char('|') + fragmentName + QLatin1Char('|') + defines.join(QLatin1Char(','));
}

ProgramPtr ShaderLibrary::program(const QString &vertexName, const QString &fragmentName, QStringList defines)
{
    // Sorting makes the order of the defines irrelevant: {B, A} and {A, B} share the key "v|f|A,B"
    // and get the same header.
    defines.sort();
    const QString programKey = key(vertexName, fragmentName, defines);
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = programs_.constFind(programKey); found != programs_.constEnd())
            return found.value();
    }
    const QByteArray prefix = header(defines);
    const ShaderName vertex = compile(GL_VERTEX_SHADER, vertexName, prefix + source(vertexName));
    const ShaderName fragment = compile(GL_FRAGMENT_SHADER, fragmentName, prefix + source(fragmentName));
    ProgramName linked(glCreateProgram());
    glAttachShader(linked.get(), vertex.get());
    glAttachShader(linked.get(), fragment.get());
    // The vertex layout's attribute slots: position, texture coordinates, colour.
    glBindAttribLocation(linked.get(), 0, "position");
    glBindAttribLocation(linked.get(), 1, "texCoords");
    glBindAttribLocation(linked.get(), 3, "color");
    glLinkProgram(linked.get());
    GLint ok = 0;
    glGetProgramiv(linked.get(), GL_LINK_STATUS, &ok);
    if (!ok)
        throw GpuError(GpuError::Code::linkFailed,
                       QStringLiteral("%1 did not link: %2").arg(programKey, log(linked.get(), true)));
    // GL keeps a deleted shader alive while it is attached to a program, so detaching lets both go
    // now rather than with the program.
    glDetachShader(linked.get(), vertex.get());
    glDetachShader(linked.get(), fragment.get());
    auto made = std::make_shared<Program>(std::move(linked), programKey);
    const std::lock_guard lock(mutex_);
    // Another thread may have compiled the same variant meanwhile; the first one stays.
    const auto inserted = programs_.insert(programKey, programs_.value(programKey, made));
    return inserted.value();
}

int ShaderLibrary::compiledCount() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(programs_.size());
}

} // namespace platform::gpu
