#pragma once

// How a layer renderer marks its layer as selected; playback always draws with none.
enum class SVLayerSelectionStyle { none, layer, mask };
