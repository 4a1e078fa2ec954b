#pragma once

#include <QString>
#include <QtGlobal>
#include <concepts>

// A model class's identity: the identity string and the model version it was stored with.
template <class T>
concept SVModelIdentityProtocol = requires(T &object, const T &constObject, qint64 version)
{
    {
        constObject.uuid()
        } -> std::convertible_to<QString>;
    {
        constObject.version()
        } -> std::convertible_to<qint64>;
    object.setVersion(version);
};
