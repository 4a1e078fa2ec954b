#pragma once

#include <memory>
#include <vector>

// An element of a list that also knows its neighbours, for walks that start from one element. Both links
// are weak: the list that holds the elements owns them.
template <class Element> class HVDoubleLinkedListElement {
public:
    std::shared_ptr<Element> prev() const { return m_prev.lock(); }
    void setPrev(const std::shared_ptr<Element> &prev) { m_prev = prev; }
    std::shared_ptr<Element> succ() const { return m_succ.lock(); }
    void setSucc(const std::shared_ptr<Element> &succ) { m_succ = succ; }

protected:
    HVDoubleLinkedListElement() = default;
    HVDoubleLinkedListElement(const HVDoubleLinkedListElement &) = default;
    HVDoubleLinkedListElement &operator=(const HVDoubleLinkedListElement &) = default;
    ~HVDoubleLinkedListElement() = default;

private:
    std::weak_ptr<Element> m_prev;
    std::weak_ptr<Element> m_succ;
};

// Links the elements in list order: the first has no prev, the last no succ. Any element type with
// setPrev() and setSucc() taking a shared pointer to it will do. Empty entries break the chain there.
template <class Element> void generateLinkedList(const std::vector<std::shared_ptr<Element>> &elements)
{
    const std::shared_ptr<Element> none;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const std::shared_ptr<Element> &element = elements[index];
        if (!element)
            continue;
        element->setPrev(index > 0 ? elements[index - 1] : none);
        element->setSucc(index + 1 < elements.size() ? elements[index + 1] : none);
    }
}
