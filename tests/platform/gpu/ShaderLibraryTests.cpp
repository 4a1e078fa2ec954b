/*
 * Checks how shader programs are put together from a folder of GLSL files: includes are expanded,
 * defines select a variant, and a failed build arrives as a GpuError. The fixture writes small
 * sources into a temporary folder before each of its tests, some good, some broken and two that
 * include each other, and each of those tests points its own library at that folder. The last test
 * takes the library's default folder instead and builds a program around every file there that
 * isn't a common one.
 */
#include "GpuTestSupport.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/ShaderLibrary.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

using namespace platform::gpu;
using gputest::GpuTest;

namespace {

void write(const QString &folder, const QString &name, const QByteArray &text)
{
    // The file closes when it goes out of scope, so the text is on disk before a library reads it.
    // A failed open leaves just this helper, and SetUp carries on with the next file.
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".glsl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class ShaderLibraryTest : public GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        folder = testsupport::temporaryFolder();
        // Copied out of the default library, so that programs built from this folder have a
        // working vertex stage.
        write(folder, "vertexFullScreen", ShaderLibrary().source("vertexFullScreen"));
        // COLOUR_R is left undefined here: the defines given to program() must supply it, and a
        // build without them fails to compile.
        write(folder, "shared", "vec4 sharedColour() { return vec4(COLOUR_R, 0.0, 0.0, 1.0); }\n");
        write(folder, "fragmentColour",
              "#include \"shared.glsl\"\nout vec4 fragColor;\n"
              "void main() { fragColor = sharedColour(); }\n");
        write(folder, "fragmentBroken", "out vec4 fragColor;\nvoid main() { fragColor = undefinedThing; }\n");
        // The two files include each other, so expanding either one ends only when the library
        // gives up on the depth.
        write(folder, "loopA", "#include \"loopB.glsl\"\n");
        write(folder, "loopB", "#include \"loopA.glsl\"\n");
    }

    QString folder;
};

} // namespace

TEST_F(ShaderLibraryTest, VariantsAreCompiledOncePerKeyWhateverTheOrderOfDefines)
{
    ShaderLibrary library(folder);
    const auto first = library.program("vertexFullScreen", "fragmentColour", {"COLOUR_R=0.5", "EXTRA"});
    const auto again = library.program("vertexFullScreen", "fragmentColour", {"EXTRA", "COLOUR_R=0.5"});
    const auto other = library.program("vertexFullScreen", "fragmentColour", {"COLOUR_R=1.0"});
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Three requests, two different sets of defines: the reordered one is answered with the
    // program already built.
    EXPECT_EQ(library.compiledCount(), 2);

    // The define reaches the included function: draw both variants.
    Passes passes(library);
    // A float target holds 0.5 exactly; eight bits would round it to 128/255, about 0.502.
    const auto target = Texture::create(PixelFormat::rgba32f, 1, 1);
    passes.drawFullScreen(*first, *target, 0);
    EXPECT_FLOAT_EQ(target->readFloats()[0], 0.5f);
    passes.drawFullScreen(*other, *target, 0);
    EXPECT_FLOAT_EQ(target->readFloats()[0], 1.0f);
}

TEST_F(ShaderLibraryTest, FailuresNameTheirCauseAndCarryTheDriversLog)
{
    ShaderLibrary library(folder);
    struct Case {
        const char *fragment;
        QStringList defines;
        GpuError::Code code;
        const char *inMessage;
    };
    const Case cases[] = {
        {"fragmentBroken", {}, GpuError::Code::compileFailed, "undefinedThing"},
        {"fragmentColour", {}, GpuError::Code::compileFailed, "COLOUR_R"},
        {"fragmentMissing", {}, GpuError::Code::missingShader, "fragmentMissing"},
        {"loopA", {}, GpuError::Code::missingShader, "too deep"},
    };
    for (const Case &c : cases) {
        try {
            library.program("vertexFullScreen", c.fragment, c.defines);
            ADD_FAILURE() << c.fragment << " built";
        } catch (const GpuError &error) {
            EXPECT_EQ(error.code(), c.code) << c.fragment;
            EXPECT_TRUE(error.message().contains(QLatin1String(c.inMessage))) << error.what();
        }
    }
    // Failed builds leave nothing counted. hasFunction asks whether the source is there, not
    // whether it compiles, hence true for the broken one.
    EXPECT_EQ(library.compiledCount(), 0);
    EXPECT_FALSE(library.hasFunction("fragmentMissing"));
    EXPECT_TRUE(library.hasFunction("fragmentBroken"));
}

TEST_F(GpuTest, EveryEmbeddedShaderFunctionCompiles)
{
    // Vertex functions pair with a pass, fragment functions with the stage's vertex function, kernels with
    // the full-screen one; "common" files are included by the others.
    ShaderLibrary library;
    const QStringList names = QDir(library.root()).entryList({"*.glsl"}, QDir::Files);
    // With an empty list the loop below would pass without testing anything.
    ASSERT_FALSE(names.isEmpty());
    for (QString name : names) {
        // Drops the five characters of ".glsl", leaving the function name that program() takes.
        name.chop(5);
        if (name.startsWith("common"))
            continue;
        const QString vertex = name.startsWith("vertex")     ? name
                               : name.startsWith("fragment") ? QStringLiteral("vertexGeneric")
                                                             : QStringLiteral("vertexFullScreen");
        const QString fragment = name.startsWith("vertex") ? QStringLiteral("passBilinear") : name;
        try {
            library.program(vertex, fragment);
        } catch (const GpuError &error) {
            // Caught inside the loop, so one bad shader doesn't hide the results of the rest.
            ADD_FAILURE() << error.what();
        }
    }
}
