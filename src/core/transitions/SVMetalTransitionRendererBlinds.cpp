/*
 * Turns the slides over in stripes, drawing both sides of each stripe with its own angle, shade
 * and matrix. Loading builds two meshes, one for the restricted angle and one for its opposite,
 * and reversed() picks between them at draw time. The angle, shade and buffer of a frame all
 * follow that same choice, so they must come from the same mesh.
 */
#include "SVMetalTransitionRendererBlinds.h"

#include <cmath>

SVMetalTransitionRendererBlinds::SVMetalTransitionRendererBlinds(const SVStageTransitionValues &transitionValues,
                                                                 const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::blinds, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererBlinds::loadResources()
{
    SVMetalTransitionRendererSpatial::loadResources();
    const auto &values = transitionValues();
    m_stripeCount = SVBlindsTransitionGeometry::stripeCount(values.amount);
    // Needs the stripe count from the line above, so the order matters.
    m_timing = SVBlindsTransitionGeometry::timing(m_stripeCount, values.softness);
    // An angle that is no number turns as angle 0 rather than drawing nothing.
    const double restricted = restrictedAngle();
    // The cast drops any fraction, so 45.9 becomes 45; casting a non-finite value to int would be
    // undefined.
    const int angle = std::isfinite(restricted) ? int(restricted) : 0;
    const double width = double(settingsValues().width);
    const double height = double(settingsValues().height);
    m_stripes = SVBlindsTransitionGeometry::createVertexMesh(m_stripeCount, angle, width, height);
    // The opposite direction, wrapped below a full turn: 270 gives 450 % 360 = 90. Built now so
    // that a change of direction needs no reload.
    m_reversedStripes = SVBlindsTransitionGeometry::createVertexMesh(m_stripeCount, (angle + 180) % 360, width, height);
    m_stripeBuffer = makeVertexBuffer(m_stripes.vertices);
    m_reversedStripeBuffer = makeVertexBuffer(m_reversedStripes.vertices);
}

void SVMetalTransitionRendererBlinds::unloadResources()
{
    SVMetalTransitionRendererSpatial::unloadResources();
    m_stripeBuffer.reset();
    m_reversedStripeBuffer.reset();
    // With no centres left, drawFrame's stripe count falls to 0 although m_stripeCount keeps its
    // value.
    m_stripes.centres.clear();
    m_reversedStripes.centres.clear();
}

double SVMetalTransitionRendererBlinds::angle(double fraction, int stripe, Kind kind) const
{
    return SVBlindsTransitionGeometry::angle(fraction, stripe, kind == Kind::incoming, m_timing, stripes().rotation);
}

SVFloat4 SVMetalTransitionRendererBlinds::shadingColor(double angle, Kind kind) const
{
    const auto &mesh = stripes();
    return SVBlindsTransitionGeometry::shadingColor(angle, kind == Kind::outgoing ? mesh.outgoingShadedColor
                                                                                  : mesh.incomingShadedColor);
}

void SVMetalTransitionRendererBlinds::drawFrame(Frame &frame, double transitionFraction)
{
    const BufferPtr &buffer = reversed() ? m_reversedStripeBuffer : m_stripeBuffer;
    if (!buffer)
        return;
    const auto &mesh = stripes();
    // The smaller of the two counts keeps the index into centres in range.
    const int count = std::min(m_stripeCount, int(mesh.centres.size()));
    for (int k = 0; k < count; ++k) {
        // Both sides lie half a turn apart on the same plane; culling shows the one facing the viewer.
        for (const Kind kind : drawingOrder(false)) {
            const double alpha = angle(transitionFraction, k, kind);
            frame.transition.color = shadingColor(alpha, kind);
            frame.vertex.layerToStageMatrix =
                SVBlindsTransitionGeometry::stripeMatrix(alpha, mesh.centres[k], mesh.axis);
            // Each stripe owns six consecutive vertices, so stripe 3 starts at vertex 18; both
            // sides draw the same six.
            drawSide(kind, frame, buffer, 6 * k, 6);
        }
    }
}
