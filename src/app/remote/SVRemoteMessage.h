#pragma once

#include <QString>

// A message a remote page sends on its WebSocket, as the remote server reads it before it runs the action
// named: "id=value" names the action and the value it gets; any other text is an action's id alone. Its
// text came from any device on the network.
struct SVRemoteMessage {
    QString id;
    QString value;

    // "id=value" with exactly two non-empty fields, else the whole text as the id and an empty value.
    static SVRemoteMessage parsed(const QString &text);
    // The text as the log shows it: about its first `loggedCharacters` characters once control and format
    // characters and quotes are escaped, and the whole length when it is cut.
    static QString loggable(const QString &text);
    static constexpr qsizetype loggedCharacters = 80;
    // The volume slider's value (0 … 100) as the master volume: 0.01 for a text that is no number, numbers
    // outside the range and infinities held to 0 … 1.
    static double masterVolume(const QString &value);
};
