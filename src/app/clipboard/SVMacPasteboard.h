#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

class SVDocument;
class SVModelObject;

// The program's pasteboard of model objects and values. The process keeps the copied objects themselves;
// the system clipboard gets their stored form under a private type as well, so that another window's or
// another running program's paste finds them. A clipboard that another program filled with our types wins
// over the objects kept here; one that holds nothing of ours leaves them as they are.
class SVMacPasteboard {
public:
    // Marks clipboard contents this process put there: the process, the pasteboard and the copy.
    static constexpr const char *ownerMimeType = "application/x-slidovia-pasteboard-owner";

    // Thrown by a decoder for bytes that are not a stored form of its type.
    class MalformedData : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // How a type of item travels through the system clipboard. The encoder may throw (nothing is written
    // then); the decoder throws MalformedData for bytes it cannot read.
    template <class T> struct Codec {
        QString mimeType;
        std::function<QByteArray(const T &item)> encode;
        std::function<std::shared_ptr<T>(const QByteArray &bytes)> decode;
    };

    static SVMacPasteboard &shared();

    // Teaches the pasteboard a clipboard form of T (and, for model objects, of every subclass of it).
    template <class T> void registerCodec(Codec<T> codec)
    {
        ErasedCodec erased;
        erased.mimeType = codec.mimeType;
        erased.encode = [encode = codec.encode](const Item &item) { return encode(*item.as<T>()); };
        erased.decode = [decode = codec.decode](const QByteArray &bytes) { return makeItem<T>(decode(bytes)); };
        erased.accepts = [](const Item &item) { return item.as<T>() != nullptr; };
        m_codecs[std::type_index(typeid(T))] = std::move(erased);
    }

    // The list becomes exactly this item.
    template <class T> void copy(const std::shared_ptr<T> &item)
    {
        if (item)
            setItems({makeItem<T>(item)});
    }
    // The list becomes exactly these items, in their order (empty places left out).
    template <class T> void copy(const std::vector<std::shared_ptr<T>> &items)
    {
        std::vector<Item> list;
        for (const std::shared_ptr<T> &item : items)
            if (item)
                list.push_back(makeItem<T>(item));
        setItems(std::move(list));
    }
    // True when at least one item is of type T; false when the list is empty.
    template <class T> bool canPaste() const { return !items<T>().empty(); }
    // The items of type T (a subclass counts for a model class), in list order.
    template <class T> std::vector<std::shared_ptr<T>> items() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const Item &item : currentItems(std::type_index(typeid(T))))
            if (auto object = item.as<T>())
                found.push_back(std::move(object));
        return found;
    }
    // The document the copied model objects belonged to when they were copied; none for items that came
    // from another program through the clipboard, or once that document has gone.
    std::shared_ptr<SVDocument> originDocument() const;
    // Forgets the items; the system clipboard is left alone.
    void clear();

private:
    struct Item {
        std::shared_ptr<void> object;
        std::type_index type = std::type_index(typeid(void));
        // Set for model objects, which a base class may ask for.
        std::shared_ptr<SVModelObject> model;
        template <class T> std::shared_ptr<T> as() const
        {
            if constexpr (std::is_base_of_v<SVModelObject, T>)
                return std::dynamic_pointer_cast<T>(model);
            else
                return type == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(object) : nullptr;
        }
    };
    struct ErasedCodec {
        QString mimeType;
        std::function<QByteArray(const Item &)> encode;
        std::function<Item(const QByteArray &)> decode;
        std::function<bool(const Item &)> accepts;
    };
    template <class T> static Item makeItem(const std::shared_ptr<T> &object)
    {
        Item item;
        item.object = object;
        item.type = std::type_index(typeid(T));
        if constexpr (std::is_base_of_v<SVModelObject, T>)
            item.model = object;
        return item;
    }

    void setItems(std::vector<Item> items);
    // The kept items, or what another program's copy on the clipboard holds of the type asked for.
    std::vector<Item> currentItems(std::type_index type) const;
    QString ownerMark() const;
    // The clipboard holds items of ours that this pasteboard did not put there in its current copy.
    bool clipboardGoverns() const;

    std::vector<Item> m_items;
    std::weak_ptr<SVDocument> m_origin;
    quint64 m_generation = 0;
    std::unordered_map<std::type_index, ErasedCodec> m_codecs;
};
