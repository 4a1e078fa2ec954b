#pragma once

// How the stage is fitted into a view: whole and bordered (letterbox) or filling the view (crop).
enum class SVRenderMode { letterbox, crop };
