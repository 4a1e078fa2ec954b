#pragma once

// The mode a document and its controllers work in. Controllers start in authoring.
enum class SVControllerMode {
    authoring,
    playback,
    export_, // "export" is a reserved word in C++
};
