/*
 * Checks that the C++ records sent to the GPU hold their bytes where the shaders read them, and
 * that their constructors fill in the right values. The layout is tested from two sides: a table
 * of fixed numbers is compared with sizeof and offsetof, then a linked program is asked for the
 * offsets the driver uses. If the first fails, the C++ side has moved; if only the second fails,
 * the shader blocks have. The remaining tests build records from sample arguments and compare the
 * fields with values worked out by hand. Tests declared with StageGpuTest use its GL context,
 * while the plain ones need none.
 */
#include "StageTestSupport.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"

#include "platform/gpu/ShaderLibrary.h"
#include "support/TestSupport.h"

#include <QFile>
#include <cstddef>
#include <cstring>
#include <epoxy/gl.h>

using stagetest::StageGpuTest;

namespace {

// One row of the comparison with the driver. Block and member are joined with a dot to form the
// name looked up in the program, so both must be spelled as in the GLSL, even where the C++ field
// is called something else.
struct FieldOffset {
    const char *block;  // the shaders' uniform block
    const char *member; // its member (the first of a split group)
    std::size_t offset; // where the C++ record puts it
};

// The same token becomes the GLSL name and the C++ field, so the macro fits only fields that have
// one name on both sides. Arrays that the shader splits or packs differently need a FieldOffset
// written out by hand.
#define FIELD(Record, Block, member)                                                                                   \
    FieldOffset                                                                                                        \
    {                                                                                                                  \
        Block, #member, offsetof(Record, member)                                                                       \
    }

// Every record's fields at the offsets the shaders read, as fixed by the records' contract.
struct ExpectedOffset {
    // Holds a sizeof in the rows that check a whole record and an offsetof in the others. Both are
    // byte counts, so one comparison serves for both.
    std::size_t actual;
    std::size_t expected;
    const char *name;
};

// Looks at the raw bytes and not the fields, so padding between fields counts too. Copying into
// unsigned char is a defined way to read an object's bytes, provided the record is trivially
// copyable. A float of -0.0 would fail here although it compares equal to 0, because its sign bit
// is set.
template <class Record> bool allBytesZero(const Record &record)
{
    unsigned char bytes[sizeof(Record)];
    std::memcpy(bytes, &record, sizeof(Record));
    for (unsigned char byte : bytes) {
        if (byte != 0)
            return false;
    }
    return true;
}

} // namespace

// Moving, inserting or resizing a field shifts those after it, so a change to a record has to be
// made in the shader block and in this table together.
TEST(Records, SizesAndOffsetsAreTheShadersContract)
{
    // The numbers include alignment gaps. In SVMetalUniformsLayer strokeEnabled is at 64 and the
    // next pair at 72, though the flag itself takes one byte. In SVMetalUniformsCircles 64 colours
    // of 16 bytes end at 1024, 64 centers of 8 bytes at 1536 and 64 radii of 8 bytes at 2048. The
    // count follows there, and the size is 2064 because the record is padded to a multiple of 16.
    const ExpectedOffset table[] = {
        {sizeof(SVVertex), 32, "SVVertex"},
        {offsetof(SVVertex, texCoords), 8, "SVVertex.texCoords"},
        {offsetof(SVVertex, color), 16, "SVVertex.color"},
        {sizeof(SVMetalUniformsVertex), 256, "SVMetalUniformsVertex"},
        {offsetof(SVMetalUniformsVertex, rotationMatrix), 192, "rotationMatrix"},
        {sizeof(SVMetalUniformsLayer), 192, "SVMetalUniformsLayer"},
        {offsetof(SVMetalUniformsLayer, opacity), 8, "opacity"},
        {offsetof(SVMetalUniformsLayer, layerEdgeMin), 16, "layerEdgeMin"},
        {offsetof(SVMetalUniformsLayer, maskInverseOpacity), 40, "maskInverseOpacity"},
        {offsetof(SVMetalUniformsLayer, strokeEnabled), 64, "strokeEnabled"},
        {offsetof(SVMetalUniformsLayer, strokeInnerEdgeMin), 72, "strokeInnerEdgeMin"},
        {offsetof(SVMetalUniformsLayer, strokeColor), 112, "strokeColor"},
        {offsetof(SVMetalUniformsLayer, shadowEnabled), 128, "shadowEnabled"},
        {offsetof(SVMetalUniformsLayer, shadowEdgeMin), 136, "shadowEdgeMin"},
        {offsetof(SVMetalUniformsLayer, shadowColor), 160, "shadowColor"},
        {offsetof(SVMetalUniformsLayer, layerReserved), 176, "layerReserved"},
        {sizeof(SVMetalUniformsEffects), 464, "SVMetalUniformsEffects"},
        {offsetof(SVMetalUniformsEffects, lensDistortionStrength), 4, "lensDistortionStrength"},
        {offsetof(SVMetalUniformsEffects, lensDistortionParameters), 24, "lensDistortionParameters"},
        {offsetof(SVMetalUniformsEffects, colorCorrectionEnabled), 32, "colorCorrectionEnabled"},
        {offsetof(SVMetalUniformsEffects, colorMatrix), 48, "colorMatrix"},
        {offsetof(SVMetalUniformsEffects, contrastScale), 112, "contrastScale"},
        {offsetof(SVMetalUniformsEffects, contrastGamma), 120, "contrastGamma"},
        {offsetof(SVMetalUniformsEffects, grayscaleEnabled), 136, "grayscaleEnabled"},
        {offsetof(SVMetalUniformsEffects, grayscaleWeights), 144, "grayscaleWeights"},
        {offsetof(SVMetalUniformsEffects, sepiaEnabled), 160, "sepiaEnabled"},
        {offsetof(SVMetalUniformsEffects, sepiaStrength), 172, "sepiaStrength"},
        {offsetof(SVMetalUniformsEffects, vignetteEnabled), 192, "vignetteEnabled"},
        {offsetof(SVMetalUniformsEffects, vignetteOuterRadius), 216, "vignetteOuterRadius"},
        {offsetof(SVMetalUniformsEffects, filmEnabled), 224, "filmEnabled"},
        {offsetof(SVMetalUniformsEffects, filmScratches), 248, "filmScratches"},
        {offsetof(SVMetalUniformsEffects, filmBlotchOffset), 264, "filmBlotchOffset"},
        {offsetof(SVMetalUniformsEffects, filmFlicker), 288, "filmFlicker"},
        {offsetof(SVMetalUniformsEffects, videoEnabled), 292, "videoEnabled"},
        {offsetof(SVMetalUniformsEffects, videoLines), 296, "videoLines"},
        {offsetof(SVMetalUniformsEffects, videoFlicker), 312, "videoFlicker"},
        {offsetof(SVMetalUniformsEffects, chromaKeyEnabled), 316, "chromaKeyEnabled"},
        {offsetof(SVMetalUniformsEffects, chromaKeyDespillFactor), 320, "chromaKeyDespillFactor"},
        {offsetof(SVMetalUniformsEffects, chromaKeyHueRange), 336, "chromaKeyHueRange"},
        {offsetof(SVMetalUniformsEffects, chromaKeyDespillColor), 432, "chromaKeyDespillColor"},
        {offsetof(SVMetalUniformsEffects, chromaKeyDebug), 448, "chromaKeyDebug"},
        {sizeof(SVMetalUniformsTransition), 256, "SVMetalUniformsTransition"},
        {offsetof(SVMetalUniformsTransition, sideSelector), 8, "sideSelector"},
        {offsetof(SVMetalUniformsTransition, aspectRatio), 48, "aspectRatio"},
        {offsetof(SVMetalUniformsTransition, referenceDirection), 64, "referenceDirection"},
        {offsetof(SVMetalUniformsTransition, sectorSelector), 96, "sectorSelector"},
        {offsetof(SVMetalUniformsTransition, brokenTubeWobble), 112, "brokenTubeWobble"},
        {offsetof(SVMetalUniformsTransition, brokenTubeScale), 128, "brokenTubeScale"},
        {offsetof(SVMetalUniformsTransition, brokenTubeCollapse), 132, "brokenTubeCollapse"},
        {offsetof(SVMetalUniformsTransition, brokenTubeCollapseValue), 140, "brokenTubeCollapseValue"},
        {offsetof(SVMetalUniformsTransition, brokenTubeCollapseFactors), 144, "brokenTubeCollapseFactors"},
        {offsetof(SVMetalUniformsTransition, curlLine), 160, "curlLine"},
        {offsetof(SVMetalUniformsTransition, curlAngle), 184, "curlAngle"},
        {offsetof(SVMetalUniformsTransition, curlShadowParameter), 192, "curlShadowParameter"},
        {offsetof(SVMetalUniformsTransition, shadowColor), 208, "shadowColor"},
        {offsetof(SVMetalUniformsTransition, layerSize), 240, "layerSize"},
        {sizeof(SVMetalUniformsSelection), 416, "SVMetalUniformsSelection"},
        {offsetof(SVMetalUniformsSelection, innerEdgeMin), 32, "innerEdgeMin"},
        {offsetof(SVMetalUniformsSelection, dashSize), 112, "dashSize"},
        {offsetof(SVMetalUniformsSelection, handleInnerRadius), 128, "handleInnerRadius"},
        {offsetof(SVMetalUniformsSelection, handleCenters), 144, "handleCenters"},
        {offsetof(SVMetalUniformsSelection, handleCount), 400, "handleCount"},
        {sizeof(SVMetalUniformsDashedRoundRect), 96, "SVMetalUniformsDashedRoundRect"},
        {offsetof(SVMetalUniformsDashedRoundRect, cornerRadius), 80, "cornerRadius"},
        {offsetof(SVMetalUniformsDashedRoundRect, innerCornerRadius), 84, "innerCornerRadius"},
        {sizeof(SVMetalUniformsComicEffect), 48, "SVMetalUniformsComicEffect"},
        {offsetof(SVMetalUniformsComicEffect, amount), 32, "comic amount"},
        {sizeof(SVMetalUniformsSeparatedBilateralBlur), 40, "SVMetalUniformsSeparatedBilateralBlur"},
        {offsetof(SVMetalUniformsSeparatedBilateralBlur, radius), 24, "radius"},
        {offsetof(SVMetalUniformsSeparatedBilateralBlur, threshold), 36, "threshold"},
        {sizeof(SVMetalUniformsCircles), 2064, "SVMetalUniformsCircles"},
        {offsetof(SVMetalUniformsCircles, centers), 1024, "centers"},
        {offsetof(SVMetalUniformsCircles, radii), 1536, "radii"},
        {offsetof(SVMetalUniformsCircles, count), 2048, "count"},
        {sizeof(SVMetalUniformsCopyAlphaChannel), 16, "SVMetalUniformsCopyAlphaChannel"},
        {sizeof(SVMetalUniformsShadow), 16, "SVMetalUniformsShadow"},
        {sizeof(SVMetalUniformsDebugMipmap), 32, "SVMetalUniformsDebugMipmap"},
        {offsetof(SVMetalUniformsDebugMipmap, stride), 16, "stride"},
    };
    // EXPECT and not ASSERT, so one run lists every row that is off. When a field is inserted, the
    // first name reported shows where the shift begins.
    for (const ExpectedOffset &row : table)
        EXPECT_EQ(row.actual, row.expected) << row.name;
}

// Writes a small shader to disk, links it through a ShaderLibrary that reads that folder, and
// compares the offsets the driver reports with the C++ ones.
TEST_F(StageGpuTest, ShaderBlocksPutEveryMemberWhereTheRecordHasIt)
{
    // A fragment function that reads every block makes them active, so the driver tells their layout.
    const QString folder = testsupport::temporaryFolder();
    // Supplies the source text of the two shaders the probe depends on: the probe includes
    // commonRecords.glsl, and vertexFullScreen is the other stage of the program. Both must be in
    // the folder before the second library builds from it.
    platform::gpu::ShaderLibrary embedded;
    // The QFile is destroyed at the end of each pass, which flushes and closes it, so these two
    // files are complete without an explicit close.
    for (const char *name : {"commonRecords", "vertexFullScreen"}) {
        QFile file(folder + "/" + name + ".glsl");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(embedded.source(name));
    }
    QFile probe(folder + "/probe.glsl");
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    // One member from each of the twelve blocks goes into the output colour, so the compiler can't
    // drop a block as unused. Integer members pass through float because the sum is made of vec4
    // values. A block added to the records needs a term here before its members can be looked up
    // below.
    probe.write("#include \"commonRecords.glsl\"\nout vec4 fragColor;\nvoid main() {\n"
                "fragColor = vertexUniforms.rotationMatrix[0] + layerUniforms.layerReserved + "
                "effectsUniforms.chromaKeyDespillColor"
                " + transitionUniforms.shadowColor + selectionUniforms.edgeColor + dashedRoundRectUniforms.color"
                " + comicEffectUniforms.edgeWeights + vec4(float(bilateralUniforms.radius)) + circlesUniforms.colors[0]"
                " + vec4(float(copyAlphaUniforms.width)) + shadowUniforms.color + debugMipmapUniforms.color; }\n");
    // QFile buffers its writes and this object lives until the end of the test. Without the close,
    // the library could read an empty or cut-off probe.
    probe.close();
    platform::gpu::ShaderLibrary library(folder);
    const auto program = library.program("vertexFullScreen", "probe");

    using L = SVMetalUniformsLayer;
    using E = SVMetalUniformsEffects;
    using T = SVMetalUniformsTransition;
    using S = SVMetalUniformsSelection;
    using D = SVMetalUniformsDashedRoundRect;
    using C = SVMetalUniformsComicEffect;
    using B = SVMetalUniformsSeparatedBilateralBlur;
    using R = SVMetalUniformsCircles;
    using A = SVMetalUniformsCopyAlphaChannel;
    using V = SVMetalUniformsVertex;
    // The rows written by hand cover arrays whose shape differs in the shader. Scalars such as
    // filmScratches are separate members there, numbered from 0, so element 3 is expected 3 * 4 =
    // 12 bytes after the start of the C++ array. Arrays of float2 are packed two to an element, so
    // handleCenters is looked up as handleCenterPairs[0].
    const std::vector<FieldOffset> fields = {
        FIELD(V, "VertexUniforms", layerToMaskMatrix),
        FIELD(V, "VertexUniforms", viewProjectionMatrix),
        FIELD(V, "VertexUniforms", rotationMatrix),
        FIELD(L, "LayerUniforms", opacity),
        FIELD(L, "LayerUniforms", layerEdgeMin),
        FIELD(L, "LayerUniforms", maskSize),
        FIELD(L, "LayerUniforms", maskInverseOpacity),
        FIELD(L, "LayerUniforms", maskOpacity),
        FIELD(L, "LayerUniforms", maskEdgeMax),
        FIELD(L, "LayerUniforms", strokeEnabled),
        FIELD(L, "LayerUniforms", strokeInnerEdgeMin),
        FIELD(L, "LayerUniforms", strokeOuterEdgeMax),
        FIELD(L, "LayerUniforms", strokeColor),
        FIELD(L, "LayerUniforms", shadowEnabled),
        FIELD(L, "LayerUniforms", shadowEdgeMin),
        FIELD(L, "LayerUniforms", shadowOffset),
        FIELD(L, "LayerUniforms", shadowColor),
        FIELD(L, "LayerUniforms", layerReserved),
        FIELD(E, "EffectsUniforms", lensDistortionStrength),
        FIELD(E, "EffectsUniforms", lensDistortionCenter),
        FIELD(E, "EffectsUniforms", lensDistortionParameters),
        FIELD(E, "EffectsUniforms", colorCorrectionEnabled),
        FIELD(E, "EffectsUniforms", colorCorrectionAmount),
        FIELD(E, "EffectsUniforms", colorMatrix),
        FIELD(E, "EffectsUniforms", contrastScale),
        FIELD(E, "EffectsUniforms", contrastGamma),
        FIELD(E, "EffectsUniforms", gammaOffset),
        FIELD(E, "EffectsUniforms", colorCorrectionGamma),
        FIELD(E, "EffectsUniforms", grayscaleEnabled),
        FIELD(E, "EffectsUniforms", grayscaleAmount),
        FIELD(E, "EffectsUniforms", grayscaleWeights),
        FIELD(E, "EffectsUniforms", sepiaEnabled),
        FIELD(E, "EffectsUniforms", sepiaAmount),
        FIELD(E, "EffectsUniforms", sepiaReserved),
        FIELD(E, "EffectsUniforms", sepiaStrength),
        FIELD(E, "EffectsUniforms", sepiaColor),
        FIELD(E, "EffectsUniforms", vignetteEnabled),
        FIELD(E, "EffectsUniforms", vignetteInverseFactor),
        FIELD(E, "EffectsUniforms", vignetteInnerRadius),
        FIELD(E, "EffectsUniforms", vignetteOuterRadius),
        FIELD(E, "EffectsUniforms", filmEnabled),
        FIELD(E, "EffectsUniforms", filmGrainScale),
        FIELD(E, "EffectsUniforms", filmGrainOffset),
        FieldOffset{"EffectsUniforms", "filmScratches0", offsetof(E, filmScratches)},
        FieldOffset{"EffectsUniforms", "filmScratches3", offsetof(E, filmScratches) + 12},
        FIELD(E, "EffectsUniforms", filmBlotchOffset),
        FIELD(E, "EffectsUniforms", filmBlotchSize),
        FIELD(E, "EffectsUniforms", filmJitter),
        FIELD(E, "EffectsUniforms", filmFlicker),
        FIELD(E, "EffectsUniforms", videoEnabled),
        FieldOffset{"EffectsUniforms", "videoLines0", offsetof(E, videoLines)},
        FIELD(E, "EffectsUniforms", videoFlicker),
        FIELD(E, "EffectsUniforms", chromaKeyEnabled),
        FIELD(E, "EffectsUniforms", chromaKeyDespillFactor),
        FIELD(E, "EffectsUniforms", chromaKeyHueRange),
        FIELD(E, "EffectsUniforms", chromaKeyLumaDespillRange),
        FIELD(E, "EffectsUniforms", chromaKeyDespillColor),
        FIELD(E, "EffectsUniforms", chromaKeyDebug),
        FIELD(T, "TransitionUniforms", incomingAlpha),
        FIELD(T, "TransitionUniforms", sideSelector),
        FIELD(T, "TransitionUniforms", color),
        FIELD(T, "TransitionUniforms", parameters),
        FIELD(T, "TransitionUniforms", aspectRatio),
        FIELD(T, "TransitionUniforms", referenceDirection),
        FIELD(T, "TransitionUniforms", sweepDirection),
        FieldOffset{"TransitionUniforms", "sectorSelector0", offsetof(T, sectorSelector)},
        FIELD(T, "TransitionUniforms", brokenTubeWobble),
        FIELD(T, "TransitionUniforms", brokenTubeScale),
        FieldOffset{"TransitionUniforms", "brokenTubeCollapse0", offsetof(T, brokenTubeCollapse)},
        FieldOffset{"TransitionUniforms", "brokenTubeCollapse1", offsetof(T, brokenTubeCollapse) + 4},
        FIELD(T, "TransitionUniforms", brokenTubeCollapseValue),
        FIELD(T, "TransitionUniforms", brokenTubeCollapseFactors),
        FIELD(T, "TransitionUniforms", curlLine),
        FIELD(T, "TransitionUniforms", curlCenter),
        FIELD(T, "TransitionUniforms", curlAngle),
        FIELD(T, "TransitionUniforms", curlParameter),
        FIELD(T, "TransitionUniforms", curlShadowParameter),
        FIELD(T, "TransitionUniforms", shadowColor),
        FIELD(T, "TransitionUniforms", shadowInnerSize),
        FIELD(T, "TransitionUniforms", shadowOuterSize),
        FIELD(T, "TransitionUniforms", layerSize),
        FIELD(S, "SelectionUniforms", frameColor),
        FIELD(S, "SelectionUniforms", innerEdgeMin),
        FIELD(S, "SelectionUniforms", viewEdgeMax),
        FIELD(S, "SelectionUniforms", dashSize),
        FIELD(S, "SelectionUniforms", handleInnerRadius),
        FIELD(S, "SelectionUniforms", handleOuterRadius),
        FieldOffset{"SelectionUniforms", "handleCenterPairs[0]", offsetof(S, handleCenters)},
        FIELD(S, "SelectionUniforms", handleCount),
        FIELD(D, "DashedRoundRectUniforms", halfSizes),
        FIELD(D, "DashedRoundRectUniforms", lowerCornerCentres),
        FIELD(D, "DashedRoundRectUniforms", cornerRadius),
        FIELD(D, "DashedRoundRectUniforms", innerCornerRadius),
        FIELD(C, "ComicEffectUniforms", levels),
        FIELD(C, "ComicEffectUniforms", smoothness),
        FIELD(C, "ComicEffectUniforms", amount),
        FIELD(B, "SeparatedBilateralBlurUniforms", maximum),
        FIELD(B, "SeparatedBilateralBlurUniforms", direction),
        FIELD(B, "SeparatedBilateralBlurUniforms", radius),
        FIELD(B, "SeparatedBilateralBlurUniforms", step),
        FIELD(B, "SeparatedBilateralBlurUniforms", sigma),
        FIELD(B, "SeparatedBilateralBlurUniforms", threshold),
        FieldOffset{"CirclesUniforms", "centerPairs[0]", offsetof(R, centers)},
        FieldOffset{"CirclesUniforms", "radiusPairs[0]", offsetof(R, radii)},
        FIELD(R, "CirclesUniforms", count),
        FIELD(A, "CopyAlphaChannelUniforms", height),
        FIELD(A, "CopyAlphaChannelUniforms", offsetY),
        FieldOffset{"DebugMipmapUniforms", "stride", offsetof(SVMetalUniformsDebugMipmap, stride)},
    };
    for (const FieldOffset &field : fields) {
        // GL names a member by its block, such as LayerUniforms.opacity, and not by the instance
        // name layerUniforms that the probe's code uses. The byte array must stay alive and
        // unchanged while names points into it.
        const QByteArray name = QByteArray(field.block) + "." + field.member;
        const char *names[] = {name.constData()};
        // GL writes this same value for a name that is not an active uniform. Starting from it
        // means a call that fails and writes nothing is caught by the assertion too.
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program->id(), 1, names, &index);
        // Stops the test here, since the offset query needs a valid index. The usual causes are a
        // member renamed on one side only or a block the probe doesn't read.
        ASSERT_NE(index, GL_INVALID_INDEX) << name.constData();
        // If the query writes nothing, -1 turns into the largest std::size_t in the comparison
        // below, which no field offset can equal. Starting from 0 would hide a failure for a field
        // at the start of its record.
        GLint offset = -1;
        glGetActiveUniformsiv(program->id(), 1, &index, GL_UNIFORM_OFFSET, &offset);
        EXPECT_EQ(std::size_t(offset), field.offset) << name.constData();
    }
    // Arrays of pairs step by 16 bytes: two float2 entries of the record each.
    for (const char *array : {"SelectionUniforms.handleCenterPairs[0]", "CirclesUniforms.centerPairs[0]",
                              "CirclesUniforms.radiusPairs[0]", "CirclesUniforms.colors[0]"}) {
        // The offsets above place only the first element of an array, so the distance between
        // elements is checked separately. Handle 5 of the record starts at byte 5 * 8 = 40, which
        // is 2 * 16 + 8, the second half of pair 2. With another stride, the elements after the
        // first would be read from the wrong place. The colors array has the same step with a
        // single float4 in each element.
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program->id(), 1, &array, &index);
        ASSERT_NE(index, GL_INVALID_INDEX) << array;
        GLint stride = 0;
        glGetActiveUniformsiv(program->id(), 1, &index, GL_UNIFORM_ARRAY_STRIDE, &stride);
        EXPECT_EQ(stride, 16) << array;
    }
    // The blocks are no larger than the records rounded up to 16 bytes, the size of every uniform buffer.
    const std::pair<const char *, std::size_t> sizes[] = {
        {"EffectsUniforms", sizeof(E)},   {"TransitionUniforms", sizeof(T)},
        {"SelectionUniforms", sizeof(S)}, {"CirclesUniforms", sizeof(R)},
        {"LayerUniforms", sizeof(L)},     {"SeparatedBilateralBlurUniforms", sizeof(B)}};
    // Matching offsets don't show where a block ends, so its total size is compared as well. A
    // block longer than its buffer would have members with no data behind them.
    for (const auto &[block, size] : sizes) {
        const GLuint index = glGetUniformBlockIndex(program->id(), block);
        GLint dataSize = 0;
        glGetActiveUniformBlockiv(program->id(), index, GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
        // Integer division rounds the size up to a multiple of 16: 40 gives 55 / 16 = 3, so 48,
        // while 464 is a multiple already and stays 464. A smaller block is accepted, because
        // bytes the shader doesn't declare do no harm at the end of a buffer.
        EXPECT_LE(std::size_t(dataSize), (size + 15) / 16 * 16) << block;
    }
}

// The constructor flag picks between two starting states. Passing false must clear the whole
// record, and passing nothing must give the defaults checked below.
TEST(Records, InitialiseFalseIsAllZeroBytesAndTrueGivesTheDefaults)
{
    // The check includes padding, so a constructor that only sets its fields to zero is not enough
    // to pass reliably: the language leaves the bytes between fields unspecified.
    EXPECT_TRUE(allBytesZero(SVMetalUniformsVertex(false)));
    EXPECT_TRUE(allBytesZero(SVMetalUniformsLayer(false)));
    EXPECT_TRUE(allBytesZero(SVMetalUniformsEffects(false)));
    EXPECT_TRUE(allBytesZero(SVMetalUniformsTransition(false)));
    EXPECT_TRUE(allBytesZero(SVMetalUniformsComicEffect(false)));
    EXPECT_TRUE(allBytesZero(SVMetalUniformsSeparatedBilateralBlur(false)));

    // With identity matrices a vertex passes through unchanged until the caller sets a transform,
    // whereas the cleared record above would collapse every point to zero.
    const SVMetalUniformsVertex vertex;
    for (const SVFloat4x4 &matrix :
         {vertex.layerToStageMatrix, vertex.layerToMaskMatrix, vertex.viewProjectionMatrix, vertex.rotationMatrix})
        EXPECT_EQ(matrix, SVFloat4x4::identity());
    const SVMetalUniformsLayer layer;
    EXPECT_EQ(layer.opacity, 1);
    EXPECT_EQ(layer.maskOpacity, 1);
    EXPECT_EQ(layer.strokeColor, (SVFloat4{1, 1, 1, 1}));
    EXPECT_EQ(layer.shadowColor, (SVFloat4{0, 0, 0, 1}));
    EXPECT_FALSE(layer.strokeEnabled);

    const SVMetalUniformsEffects effects;
    EXPECT_EQ(effects.lensDistortionCenter, (SVFloat2{0.5f, 0.5f}));
    EXPECT_EQ(effects.colorMatrix, SVFloat4x4::identity());
    EXPECT_EQ(effects.contrastOffset, 1);
    EXPECT_EQ(effects.grayscaleWeights, (SVFloat4{0.299f, 0.587f, 0.114f, 1}));
    EXPECT_EQ(effects.vignetteInnerRadius, (SVFloat2{0.7f, 0.7f}));
    // Two elements with different defaults are checked in this array, as in videoLines and
    // sectorSelector below, so filling an array with one value, or in the wrong order, is noticed.
    EXPECT_EQ(effects.filmScratches[3], 2);
    EXPECT_EQ(effects.filmScratches[0], 0);
    EXPECT_EQ(effects.videoLines[0], 0);
    EXPECT_EQ(effects.videoLines[3], 1);
    EXPECT_EQ(effects.chromaKeyDespillColor, (SVFloat4{1, 1, 1, 1}));

    const SVMetalUniformsTransition transition;
    EXPECT_EQ(transition.incomingAlpha, 1);
    EXPECT_EQ(transition.sideSelector, (SVFloat2{0, 1}));
    EXPECT_EQ(transition.sectorSelector[1], 1);
    EXPECT_EQ(transition.sectorSelector[2], 0);
    EXPECT_EQ(transition.brokenTubeCollapseFactors, (SVFloat4{0.5f, 0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(transition.curlAngle, 1.2f);

    const SVMetalUniformsSeparatedBilateralBlur bilateral;
    EXPECT_EQ(bilateral.maximum, (SVInt2{1919, 1079}));
    EXPECT_EQ(bilateral.radius, 7);
    EXPECT_EQ(bilateral.step, 2);

    // Padding stays zero in a record with defaults: the shaders read whole words around each bool.
    unsigned char bytes[sizeof(SVMetalUniformsLayer)];
    std::memcpy(bytes, &layer, sizeof(bytes));
    // strokeEnabled is the byte at 64 and strokeInnerEdgeMin starts at 72, which leaves 65 to 71
    // as padding. A stray non-zero byte at 65 would make the four-byte word at 64 non-zero, and
    // the shader would take a false flag for true. These limits must move with the field offsets.
    for (std::size_t i = 65; i < 72; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(Records, VertexNarrowsWiderArgumentsAndDefaultsToOpaqueWhite)
{
    // The arguments are doubles and the fields are floats. The values chosen have exact float
    // forms, so strict equality holds after narrowing. The first two go to the position, the next
    // two to the texture coordinates, and the colour is left to its default.
    const SVVertex fromDoubles(1.5, -2.25, 0.5, 1.0);
    EXPECT_EQ(fromDoubles.position, (SVFloat2{1.5f, -2.25f}));
    EXPECT_EQ(fromDoubles.texCoords, (SVFloat2{0.5f, 1.0f}));
    EXPECT_EQ(fromDoubles.color, (SVFloat4{1, 1, 1, 1}));
    const SVVertex origin;
    EXPECT_EQ(origin.position, (SVFloat2{0, 0}));
}

TEST(Records, SelectionWithoutAContextHoldsTheFixedValuesAndNoHandles)
{
    // The size 100 by 50 shows up in none of the expected values: with a null context the
    // constructor falls back to constants, and the handle list stays empty.
    const SVMetalUniformsSelection selection(nullptr, 2.0, QSizeF(100, 50), 1.0);
    EXPECT_EQ(selection.handleCount, 0);
    EXPECT_EQ(selection.edgeColor, (SVFloat4{0, 0, 0, 1}));
    EXPECT_EQ(selection.frameColor, (SVFloat4{1, 1, 1, 1}));
    // Thirteen pairs go through one loop. Inner and outer edges have different constants, so a
    // mix-up between those two groups fails.
    const std::pair<SVFloat2, SVFloat2> rows[] = {
        {selection.innerEdgeMin, {1, 1}},     {selection.innerEdgeMax, {1, 1}}, {selection.outerEdgeMin, {2, 2}},
        {selection.outerEdgeMax, {2, 2}},     {selection.layerEdgeMin, {1, 1}}, {selection.layerEdgeMax, {1, 1}},
        {selection.frameEdgeMin, {2, 2}},     {selection.frameEdgeMax, {2, 2}}, {selection.viewEdgeMin, {1, 1}},
        {selection.viewEdgeMax, {2, 2}},      {selection.dashSize, {10, 10}},   {selection.handleInnerRadius, {4, 5}},
        {selection.handleOuterRadius, {5, 6}}};
    for (const auto &[got, expected] : rows)
        EXPECT_EQ(got, expected);
    EXPECT_EQ(selection.handleCenters[0], (SVFloat2{0, 0}));
}

// The counterpart of the test above: with a context, the view size, the item's size and the zoom
// all shape the result.
TEST_F(StageGpuTest, SelectionWithAContextFollowsTheViewAndZoom)
{
    const auto metal = SVMetalContext::make(context);
    ASSERT_TRUE(metal);
    // The view size and scale must be set before the selection is built, because the record is
    // const and takes its values in its constructor. Later changes to the context would not reach
    // it.
    metal->setViewSize(QSizeF(800, 600));
    metal->setContentScaleFactor(2);
    // v = 0.5, k = 1 (zoom 2): p = 2, hp = 1, e = 1, r = 7; half size (50, 25).
    const SVMetalUniformsSelection s(metal.get(), 0.5, QSizeF(100, 50), 2.0);
    // The edges are measured from the half size (50, 25) in steps of p = 2. The inner band runs
    // from 50 - 2 = 48 to 50, the outer band from 50 + 2 = 52 to 50 + 4 = 54, and the frame starts
    // hp = 1 outside at 51. The y values follow in the same way from 25.
    EXPECT_EQ(s.innerEdgeMin, (SVFloat2{48, 23}));
    EXPECT_EQ(s.innerEdgeMax, (SVFloat2{50, 25}));
    EXPECT_EQ(s.outerEdgeMin, (SVFloat2{52, 27}));
    EXPECT_EQ(s.outerEdgeMax, (SVFloat2{54, 29}));
    EXPECT_EQ(s.frameEdgeMin, (SVFloat2{51, 26}));
    // Half the 800 by 600 view is (400, 300). Less v = 0.5 and times 4 this gives (1598, 1198),
    // and the lower edge is 6 less, at (1592, 1192).
    EXPECT_EQ(s.viewEdgeMax, (SVFloat2{(400 - 0.5f) * 4, (300 - 0.5f) * 4}));
    EXPECT_EQ(s.viewEdgeMin, (SVFloat2{(400 - 0.5f) * 4 - 6, (300 - 0.5f) * 4 - 6}));
    EXPECT_EQ(s.dashSize, (SVFloat2{24, 24}));
    // Both radii are pairs one unit wide, and the outer pair starts where the inner one ends: 7 to
    // 8, then 8 to 9.
    EXPECT_EQ(s.handleInnerRadius, (SVFloat2{7, 8}));
    EXPECT_EQ(s.handleOuterRadius, (SVFloat2{8, 9}));
    EXPECT_EQ(s.handleCount, 8);
    // The order is part of the check: the row at y = 25 from left to right, then the two side
    // middles, then the row at y = -25. The centre point (0, 0) has no handle, which makes eight
    // and not nine.
    const SVFloat2 handles[] = {{-50, 25}, {0, 25}, {50, 25}, {-50, 0}, {50, 0}, {-50, -25}, {0, -25}, {50, -25}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.handleCenters[i], handles[i]) << i;
    // The first slot past handleCount must stay zero, so no leftover data follows the eight
    // handles.
    EXPECT_EQ(s.handleCenters[8], (SVFloat2{0, 0}));
}

TEST(Records, DashedRoundRectSpacesWholeDashesAlongEachSide)
{
    // The expected dash and gaps are worked out by hand from the formulas below, separately for
    // width and height, because the two sides can hold different numbers of dashes.
    struct Case {
        QSizeF size;
        double lineWidth;
        double radius;
        float dash; // d
        float gapX; // gx
        float gapY; // gy
    };
    // d = round(R * pi / 2 * 0.7): R 10 gives 11. Straight part E = (W - 4L) - 2R, n = floor((E - L) / (d + L)).
    const Case cases[] = {
        // W 104, L 1: E = 80, n = floor(79 / 12) = 6, g = (80 - 66) / 7 = 2. H 64: E = 40, n = 3, g = 7 / 4.
        {QSizeF(104, 64), 1, 10, 11, 2.0f, 1.75f},
        // E - L between 0 and d + L: no dash, a single gap of E. W 36: E = 12, 0 <= 11 < 12.
        {QSizeF(36, 36), 1, 10, 11, 12.0f, 12.0f},
        // A side shorter than a line width: no dash, and the gap stays finite.
        {QSizeF(24, 24), 1, 10, 11, 0.0f, 0.0f},
    };
    // With n dashes there are n + 1 gaps, so g = (E - n * d) / (n + 1). The smallest case has E =
    // 24 - 4 - 20 = 0 and E - L = -1, where floor(-1 / 12) is -1. Used as it is, that would make n
    // + 1 zero and the gap infinite. The expected gap of 0 is E / 1, the result for n = 0.
    for (const Case &c : cases) {
        const SVMetalUniformsDashedRoundRect r(c.size, c.lineWidth, c.radius);
        // The gaps sit in z and w, and x holds the period along the width, dash plus gap: 11 + 2 =
        // 13 in the first case. The comparison allows for float rounding because the gaps come
        // from a division.
        EXPECT_FLOAT_EQ(r.dashPeriodAndGap.z, c.gapX) << c.size.width();
        EXPECT_FLOAT_EQ(r.dashPeriodAndGap.w, c.gapY) << c.size.width();
        EXPECT_FLOAT_EQ(r.dashPeriodAndGap.x, c.dash + c.gapX);
        EXPECT_FLOAT_EQ(r.cornerRadius, float(c.radius));
        EXPECT_FLOAT_EQ(r.innerCornerRadius, float(c.radius - c.lineWidth));
    }
    // For W 104, H 64 and L 1, the outer half sizes are (104 - 4) / 2 = 50 and (64 - 4) / 2 = 30,
    // and the inner ones are a line width less, 49 and 29. The corner centres lie a radius inside
    // the outer half sizes, at 50 - 10 = 40 and 30 - 10 = 20. Each vector holds the left centre in
    // its first two values and the right one in the last two.
    const SVMetalUniformsDashedRoundRect r(QSizeF(104, 64), 1, 10);
    EXPECT_EQ(r.color, (SVFloat4{0.35f, 0.35f, 0.35f, 0.8f}));
    EXPECT_EQ(r.halfSizes, (SVFloat4{50, 30, 49, 29}));
    EXPECT_EQ(r.upperCornerCentres, (SVFloat4{-40, 20, 40, 20}));
    EXPECT_EQ(r.lowerCornerCentres, (SVFloat4{-40, -20, 40, -20}));
}

TEST(Records, CirclesFillUpToSixtyFourAndLeaveTheRestZero)
{
    const SVColor::Values red{1, 0, 0, 0.5};
    // Each entry is x, y and radius, and the one colour is shared by the circles. Slots from count
    // onwards must stay zero, which is why index 3 is read as well.
    const SVMetalUniformsCircles three(red, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(three.count, 3);
    EXPECT_EQ(three.centers[2], (SVFloat2{7, 8}));
    // The radius 6 is stored twice, so that an entry has the same two-float shape as a center.
    EXPECT_EQ(three.radii[1], (SVFloat2{6, 6}));
    EXPECT_EQ(three.colors[0], (SVFloat4{1, 0, 0, 0.5f}));
    EXPECT_EQ(three.colors[3], (SVFloat4{0, 0, 0, 0}));
    EXPECT_EQ(three.centers[3], (SVFloat2{0, 0}));

    // This constructor takes no shared colour: each circle brings its own as a fourth value.
    const SVMetalUniformsCircles colored({{1, 1, 2, {0, 1, 0, 1}}, {3, 3, 4, {0, 0, 1, 1}}});
    EXPECT_EQ(colored.count, 2);
    EXPECT_EQ(colored.colors[1], (SVFloat4{0, 0, 1, 1}));

    // One more than the arrays hold. The list is refused as a whole, not cut to the first 64:
    // count is 0 and the first radius stays 0 where a filled slot would hold 1. An empty list must
    // give the same record.
    std::vector<SVMetalUniformsCircles::Circle> many(65, {1, 1, 1});
    for (const auto &record : {SVMetalUniformsCircles(red, many), SVMetalUniformsCircles(red, {})}) {
        EXPECT_EQ(record.count, 0);
        EXPECT_EQ(record.radii[0], (SVFloat2{0, 0}));
    }
    // Dropping one circle gives exactly 64, the largest list accepted, so an off-by-one in the
    // limit fails on one side or the other.
    many.pop_back();
    EXPECT_EQ(SVMetalUniformsCircles(red, many).count, 64);
}

TEST(Records, ShadowColourIsScaledByTheAmount)
{
    // Alpha is scaled along with the colour: 1.0 * 0.5 = 0.5. Halving a binary floating-point
    // number only changes its exponent, so strict equality works here; another amount might need a
    // tolerance.
    const SVMetalUniformsShadow shadow(0.5, SVColor::Values{0.2, 0.4, 0.6, 1.0});
    EXPECT_EQ(shadow.color, (SVFloat4{0.1f, 0.2f, 0.3f, 0.5f}));
    // The width is the largest 32-bit unsigned value. It would turn negative in a signed int and
    // round up to 4294967296 in a float, so this shows the field keeps it whole. The arguments all
    // differ, so finding 3 in offsetX shows that the third one goes there.
    const SVMetalUniformsCopyAlphaChannel copy(4294967295u, 7, 3, 0);
    EXPECT_EQ(copy.width, 4294967295u);
    EXPECT_EQ(copy.offsetX, 3u);
}
