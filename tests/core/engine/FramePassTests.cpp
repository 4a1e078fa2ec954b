/*
 * Compares the exact order and arguments of the renderer calls that one SVFramePass::render()
 * makes. Recording renderers for stage, layers and transition append a line of text per call to
 * one shared list, so calls to different objects can be compared as a single sequence. Frame
 * builds a complete transition between two slides; each case alters it through a function and
 * states the list it expects. The cases cover the detour through the stage and transition, the
 * shortcuts that draw layers straight into the frame, and passes with parts left out.
 */
#include "engine/SVFramePass.h"
#include "engine/SVLayerRendererProtocol.h"
#include "engine/SVStageRendererProtocol.h"
#include "engine/SVTransitionRendererProtocol.h"
#include "support/RendererStubs.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Phase = SVEngineMediaObjectPhase;

// QString::number() writes up to six significant digits, which hides floating-point noise: a
// product a hair off 0.4 still reads "0.4" in the expected lists.
QString number(double value)
{
    return QString::number(value);
}

// Turns each call into text and draws nothing. The list is held by reference and must outlive the
// layer.
class Layer : public LayerRendererStub {
public:
    Layer(QString name, QStringList &calls) : m_name(std::move(name)), m_calls(calls) {}
    void preApplyEffects(double fraction, const std::optional<SVTime> &) override
    {
        m_calls << "pre " + m_name + " " + number(fraction);
    }
    // Writes lifetime fraction, opacity and the x of the layer and mask transforms, then up to
    // three suffixes that are empty when they don't apply. The first outgoing layer gives "draw
    // leaving f0.9 o0.5 x1 m2 mirrored=0 t2". Background and foreground arrive without visual
    // values, so their lines lack "mirrored=".
    void draw(const SVLayerDrawContext &frame) override
    {
        const SVLayerVisualValues *visual = frame.visualValues;
        m_calls << QStringLiteral("draw %1 f%2 o%3 x%4 m%5%6%7%8")
                       .arg(m_name, number(frame.lifetimeFraction), number(frame.opacity),
                            number(frame.layerTransform.x), number(frame.maskTransform.x),
                            visual ? QStringLiteral(" mirrored=") + (visual->mirrored ? "1" : "0") : QString(),
                            frame.systemTime ? QStringLiteral(" t") + number(frame.systemTime->seconds()) : QString(),
                            style(frame.selectionStyle));
    }
    void resize(const QSizeF &) override {}
    std::optional<QRectF> opaqueRect(const SVLayerDrawContext &) const override { return opaque; }

    // What opaqueRect() reports. Empty by default, so a layer counts as covering nothing until a
    // test sets it.
    std::optional<QRectF> opaque;

private:
    static QString style(SVLayerSelectionStyle style)
    {
        switch (style) {
        case SVLayerSelectionStyle::none:
            // An unselected layer adds no text, which keeps the expected lines of the ordinary
            // cases short.
            return {};
        case SVLayerSelectionStyle::layer:
            return QStringLiteral(" selected");
        case SVLayerSelectionStyle::mask:
            return QStringLiteral(" mask selected");
        }
        return {};
    }

    QString m_name;
    QStringList &m_calls;
};

class Stage : public StageRendererStub {
public:
    explicit Stage(QStringList &calls) : m_calls(calls) {}
    void beginRenderingLayers(Phase phase) override { m_calls << "begin " + name(phase); }
    void endRenderingLayers(Phase phase) override { m_calls << "end " + name(phase); }
    void beginRenderingFrame() override { m_calls << "begin frame"; }
    void endRenderingFrame() override { m_calls << "end frame"; }
    void resize(const QSizeF &) override {}
    // Covered where the rectangle reaches past every edge of the frame.
    bool coversFrame(const std::optional<QRectF> &rect) const override
    {
        // The frame spans -1 to 1 on both axes and the comparison is strict, so a rectangle ending
        // exactly on an edge does not cover. QRectF(-1.2, -1.2, 2.4, 2.4) reaches 1.2 and does; a
        // missing rectangle does not.
        return rect && rect->left() < -1 && rect->top() < -1 && rect->right() > 1 && rect->bottom() > 1;
    }

private:
    static QString name(Phase phase)
    {
        switch (phase) {
        case Phase::outgoing:
            return "outgoing";
        case Phase::incoming:
            return "incoming";
        case Phase::active:
            return "active";
        default:
            return "other";
        }
    }

    QStringList &m_calls;
};

// Stores the effects it is given, so its getters return what was last set, and logs the sepia tone
// as a fingerprint that tells the two slides' effects apart.
class Transition : public TransitionRendererStub {
public:
    explicit Transition(QStringList &calls) : m_calls(calls) {}
    const SVSlideEffectValues &outgoingSlideEffectValues() const override { return m_outgoing; }
    void setOutgoingSlideEffectValues(const SVSlideEffectValues &values) override
    {
        m_outgoing = values;
        m_calls << "outgoing effects sepia " + number(values.sepia[&SVSepiaEffectValues::tone]);
    }
    const SVSlideEffectValues &incomingSlideEffectValues() const override { return m_incoming; }
    void setIncomingSlideEffectValues(const SVSlideEffectValues &values) override
    {
        m_incoming = values;
        m_calls << "incoming effects sepia " + number(values.sepia[&SVSepiaEffectValues::tone]);
    }
    bool reversed() const override { return false; }
    void setReversed(bool) override {}
    // Logged with a different word from renderTransition(), since the two take the same arguments
    // and the cases must show which of them ran.
    void prepareTransition(double x, double outgoing, double incoming, const std::optional<SVTime> &) override
    {
        m_calls << QStringLiteral("prepare %1 %2 %3").arg(number(x), number(outgoing), number(incoming));
    }
    void renderTransition(double x, double outgoing, double incoming, const std::optional<SVTime> &) override
    {
        m_calls << QStringLiteral("transition %1 %2 %3").arg(number(x), number(outgoing), number(incoming));
    }
    void resize(const QSizeF &) override {}

private:
    SVSlideEffectValues m_outgoing;
    SVSlideEffectValues m_incoming;
    QStringList &m_calls;
};

// The renderers of one frame and the pass a test fills from them.
struct Frame {
    // Must stay the first member: the renderers below take a reference to it while they are being
    // constructed, and members are built in order of declaration.
    QStringList calls;
    Stage stage{calls};
    Layer leaving{"leaving", calls};
    Layer coming{"coming", calls};
    Layer comingText{"text", calls};
    Layer background{"background", calls};
    Layer foreground{"foreground", calls};
    Transition transition{calls};
    SVLayerVisualValues plain;
    SVLayerVisualValues mirrored;
    SVSlideEffectValues outgoingEffects;
    SVSlideEffectValues incomingEffects;
    // Points at the renderers and values above, so a Frame has to be used where it was made; a
    // copy's pass would still refer to the original.
    SVFramePass pass;

    // Every number is chosen to be recognisable in the log. The transforms carry x values 1 to 6
    // for the layers and their masks, 7 for the background and 8 for the foreground, so a mixed-up
    // transform shows at once.
    Frame()
    {
        mirrored.mirrored = true;
        // Differing tones, 0.1 and 0.9, reveal an exchange of outgoing and incoming effects.
        outgoingEffects.sepia[&SVSepiaEffectValues::tone] = 0.1;
        incomingEffects.sepia[&SVSepiaEffectValues::tone] = 0.9;
        pass.stage = &stage;
        pass.systemTime = SVTime::fromSeconds(2.0);
        SVFramePass::LayerPass out;
        out.phase = Phase::outgoing;
        out.layers.push_back({&leaving, &plain, 0.9, 0.5, {1, 0, 1, 0}, {2, 0, 1, 0}});
        SVFramePass::LayerPass in;
        in.phase = Phase::incoming;
        in.layers.push_back({&coming, &mirrored, 0.1, 1.0, {3, 0, 1, 0}, {4, 0, 1, 0}});
        in.layers.push_back({&comingText, &plain, 0.1, 0.25, {5, 0, 1, 0}, {6, 0, 1, 0}});
        pass.passes = {out, in};
        pass.background = {&background, 0.75, {7, 0, 1, 0}, {7, 0, 1, 0}};
        pass.foreground = {&foreground, 0.5, {8, 0, 1, 0}, {8, 0, 1, 0}};
        // The fractions are the transition's own 0.4, then 0.9 for the outgoing and 0.1 for the
        // incoming slide, matching the lifetime fractions of their layers. The closing true asks
        // for prepareTransition().
        pass.transition = {&transition, 0.4, 0.9, 0.1, &outgoingEffects, &incomingEffects, true};
    }
};

struct Case {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they change
    // must be reached through the Frame.
    void (*change)(Frame &);
    QStringList calls;
};

// Effects are applied for all layers of both slides before the first layer is drawn, and then each
// slide is drawn between its own begin and end. Defined above the table because globals of one
// source file are initialized in order and the table copies these lists.
const QStringList layersOfBothSlides{
    "pre leaving 0.9",
    "pre coming 0.1",
    "pre text 0.1",
    "begin outgoing",
    "draw leaving f0.9 o0.5 x1 m2 mirrored=0 t2",
    "end outgoing",
    "begin incoming",
    "draw coming f0.1 o1 x3 m4 mirrored=1 t2",
    "draw text f0.1 o0.25 x5 m6 mirrored=0 t2",
    "end incoming",
};

// The transition is prepared before the frame begins. Inside the frame the background comes first,
// then the transition with its effects set just beforehand, then the foreground on top.
const QStringList transitionAndStagePictures{"prepare 0.4 0.9 0.1",
                                             "begin frame",
                                             "draw background f0 o0.75 x7 m7 t2",
                                             "outgoing effects sepia 0.1",
                                             "incoming effects sepia 0.9",
                                             "transition 0.4 0.9 0.1",
                                             "draw foreground f0 o0.5 x8 m8 t2",
                                             "end frame"};

// A cross-fade at 0.4 from an opaque outgoing layer to one opaque incoming layer, both covering the frame.
void crossFade(Frame &frame)
{
    frame.pass.crossFadeIntoFrame = true;
    frame.pass.passes[0].layers[0].opacity = 1.0;
    // Removes the text layer, leaving the one incoming layer the shortcut can fade.
    frame.pass.passes[1].layers.pop_back();
    frame.leaving.opaque = QRectF(-1.5, -1.5, 3, 3);
    frame.coming.opaque = QRectF(-1.2, -1.2, 2.4, 2.4);
}

const Case cases[] = {
    {"aTransitionFrame", [](Frame &) {}, layersOfBothSlides + transitionAndStagePictures},
    {"aSlideThatHasLeftPreparesButIsNotDrawn",
     [](Frame &frame) {
         // Affects drawing alone: "pre leaving 0.9" is still expected, but no begin, draw or end
         // for the outgoing slide.
         frame.pass.passes[0].drawn = false;
         frame.pass.passes[1].phase = Phase::active;
         frame.pass.passes[1].layers.pop_back();
         // A null renderer is how a part is left out; the frame is still begun and ended around
         // nothing.
         frame.pass.background.renderer = nullptr;
         frame.pass.foreground.renderer = nullptr;
         frame.pass.transition.renderer = nullptr;
     },
     {"pre leaving 0.9", "pre coming 0.1", "begin active", "draw coming f0.1 o1 x3 m4 mirrored=1 t2", "end active",
      "begin frame", "end frame"}},
    {"aStillKeepsItsSlideEffectsAndPreparesNothing",
     [](Frame &frame) {
         // Drops the outgoing pass, so the incoming one moves to index 0. Without a system time
         // the draw lines also lose their "t2".
         frame.pass.passes.erase(frame.pass.passes.begin());
         frame.pass.systemTime.reset();
         // Null effects mean the setters are not called, so the renderer keeps the effects it had.
         // With the last value false nothing is prepared, yet the transition is still rendered, at
         // 1.
         frame.pass.transition = {&frame.transition, 1.0, 1.0, 0.3, nullptr, nullptr, false};
         frame.pass.background.renderer = nullptr;
     },
     {"pre coming 0.1", "pre text 0.1", "begin incoming", "draw coming f0.1 o1 x3 m4 mirrored=1",
      "draw text f0.1 o0.25 x5 m6 mirrored=0", "end incoming", "begin frame", "transition 1 1 0.3",
      "draw foreground f0 o0.5 x8 m8", "end frame"}},
    {"aSettledSlideDrawnIntoTheFrameGoesBetweenBackgroundAndForegroundWithoutTransition",
     [](Frame &frame) {
         frame.pass.passes[0].drawn = false;
         frame.pass.passes[1].phase = Phase::active;
         // Sends the layers straight into the frame: no begin or end for the slide, and neither
         // preparing nor rendering the transition, although its renderer is still set.
         frame.pass.layersIntoFrame = true;
     },
     {"pre leaving 0.9", "pre coming 0.1", "pre text 0.1", "begin frame", "draw background f0 o0.75 x7 m7 t2",
      "draw coming f0.1 o1 x3 m4 mirrored=1 t2", "draw text f0.1 o0.25 x5 m6 mirrored=0 t2",
      "draw foreground f0 o0.5 x8 m8 t2", "end frame"}},
    // The editing stage: each layer drawn in its own selection style, the stage pictures never selected.
    {"eachLayerKeepsItsSelectionStyle",
     [](Frame &frame) {
         // After the erase the incoming pass is at index 0, with the picture as its layer 0 and
         // the text as layer 1.
         frame.pass.passes.erase(frame.pass.passes.begin());
         frame.pass.passes[0].layers[0].selectionStyle = SVLayerSelectionStyle::mask;
         frame.pass.passes[0].layers[1].selectionStyle = SVLayerSelectionStyle::layer;
         frame.pass.transition.renderer = nullptr;
     },
     {"pre coming 0.1", "pre text 0.1", "begin incoming", "draw coming f0.1 o1 x3 m4 mirrored=1 t2 mask selected",
      "draw text f0.1 o0.25 x5 m6 mirrored=0 t2 selected", "end incoming", "begin frame",
      "draw background f0 o0.75 x7 m7 t2", "draw foreground f0 o0.5 x8 m8 t2", "end frame"}},
    // Both slides cover the frame opaquely: the incoming slide's one layer goes over the outgoing ones at the
    // transition's fraction of its opacity, straight into the frame.
    {"aCrossFadeBetweenOpaqueSlidesDrawsBothIntoTheFrame",
     [](Frame &frame) { crossFade(frame); },
     {"pre leaving 0.9", "pre coming 0.1", "begin frame", "draw background f0 o0.75 x7 m7 t2",
      "draw leaving f0.9 o1 x1 m2 mirrored=0 t2", "draw coming f0.1 o0.4 x3 m4 mirrored=1 t2",
      "draw foreground f0 o0.5 x8 m8 t2", "end frame"}},
    // The show's first slide fades in over the background.
    {"aCrossFadeFromNothingDrawsTheIncomingLayerOverTheBackground",
     [](Frame &frame) {
         // With no outgoing layers there is nothing that would have to cover the frame, so the
         // shortcut still applies. The layer is drawn at 0.4 × 1.0 = 0.4.
         crossFade(frame);
         frame.pass.passes[0].layers.clear();
     },
     {"pre coming 0.1", "begin frame", "draw background f0 o0.75 x7 m7 t2", "draw coming f0.1 o0.4 x3 m4 mirrored=1 t2",
      "draw foreground f0 o0.5 x8 m8 t2", "end frame"}},
    // Two incoming layers cannot be weighed as one: the stage textures and the transition draw it.
    {"aCrossFadeIntoTwoLayersGoesThroughTheTransition",
     [](Frame &frame) {
         // crossFade() took the text layer away and the next statement puts it back. The expected
         // list is the ordinary one with its entry at index 4 exchanged, because the outgoing
         // layer is now at opacity 1 instead of 0.5.
         crossFade(frame);
         frame.pass.passes[1].layers.push_back(
             {&frame.comingText, &frame.plain, 0.1, 0.25, {5, 0, 1, 0}, {6, 0, 1, 0}});
     },
     layersOfBothSlides.mid(0, 4) + QStringList{"draw leaving f0.9 o1 x1 m2 mirrored=0 t2"} +
         layersOfBothSlides.mid(5) + transitionAndStagePictures},
    // Where the outgoing slide leaves part of the frame open, so does its stage texture.
    {"aCrossFadeFromASlideThatLeavesTheFrameOpenGoesThroughTheTransition",
     [](Frame &frame) {
         crossFade(frame);
         // Spans -0.5 to 0.5, well inside the frame, so the coverage test fails for the outgoing
         // slide. The incoming layer is then drawn at its full opacity of 1, and the fading is
         // left to the transition.
         frame.leaving.opaque = QRectF(-0.5, -0.5, 1, 1);
     },
     QStringList{"pre leaving 0.9", "pre coming 0.1", "begin outgoing", "draw leaving f0.9 o1 x1 m2 mirrored=0 t2",
                 "end outgoing", "begin incoming", "draw coming f0.1 o1 x3 m4 mirrored=1 t2", "end incoming"} +
         transitionAndStagePictures},
    {"aCrossFadeIntoASelectedLayerGoesThroughTheTransition",
     [](Frame &frame) {
         crossFade(frame);
         // Coverage and layer count still qualify here; the selection by itself rules out the
         // shortcut.
         frame.pass.passes[1].layers[0].selectionStyle = SVLayerSelectionStyle::layer;
     },
     QStringList{"pre leaving 0.9", "pre coming 0.1", "begin outgoing", "draw leaving f0.9 o1 x1 m2 mirrored=0 t2",
                 "end outgoing", "begin incoming", "draw coming f0.1 o1 x3 m4 mirrored=1 t2 selected", "end incoming"} +
         transitionAndStagePictures},
    {"withoutAStageTheRenderersStillDraw",
     [](Frame &frame) {
         // The begin and end lines come from the stage, so without one they vanish while the order
         // of layers, background and foreground stays the same.
         frame.pass.stage = nullptr;
         frame.pass.passes.pop_back();
         frame.pass.transition.renderer = nullptr;
     },
     {"pre leaving 0.9", "draw leaving f0.9 o0.5 x1 m2 mirrored=0 t2", "draw background f0 o0.75 x7 m7 t2",
      "draw foreground f0 o0.5 x8 m8 t2"}},
};

class FramePassTest : public ::testing::TestWithParam<Case> {};

TEST_P(FramePassTest, drawsEveryPartInItsPlace)
{
    // A fresh frame per case, so changes and recorded calls do not leak from one case into the
    // next.
    Frame frame;
    GetParam().change(frame);
    frame.pass.render();
    EXPECT_EQ(frame.calls, GetParam().calls);
}

// Uses the case name as the test's suffix. GoogleTest requires such names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, FramePassTest, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
