#pragma once

#include "SVMapPointAnnotation.h"

// One location of the route on the assistant's map; the map view keeps one per location.
class SVLocationPointAnnotation : public SVMapPointAnnotation {};
