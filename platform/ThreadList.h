#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A list of records with a re-entrant lock of its own. It owns its records:
// removing a record releases it. Share it through std::shared_ptr so that a worker
// that ends late still writes to a live list.
template<typename T>
class ThreadList
{
public:
    // Holds the list's lock for as long as it lives.
    class Locked
    {
    public:
        explicit Locked(ThreadList &list) : m_guard(list.m_mutex), m_items(list.m_items) {}

        std::size_t size() const { return m_items.size(); }
        bool empty() const { return m_items.empty(); }
        T &at(std::size_t i) { return *m_items.at(i); }
        const T &at(std::size_t i) const { return *m_items.at(i); }
        T &add(std::unique_ptr<T> item)
        {
            m_items.push_back(std::move(item));
            return *m_items.back();
        }
        void removeAt(std::size_t i) { m_items.erase(m_items.begin() + std::ptrdiff_t(i)); }
        template<typename Pred>
        std::size_t removeIf(Pred pred)
        {
            return std::erase_if(m_items, [&](const std::unique_ptr<T> &p) { return pred(*p); });
        }
        void clear() { m_items.clear(); }
        std::vector<std::unique_ptr<T>> &items() { return m_items; }
        const std::vector<std::unique_ptr<T>> &items() const { return m_items; }

    private:
        std::unique_lock<std::recursive_mutex> m_guard;
        std::vector<std::unique_ptr<T>> &m_items;
    };

    Locked lock() { return Locked(*this); }

private:
    std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_items;
};

// An ordered string list whose membership test ignores letter case.
class CaseInsensitiveStringList
{
public:
    bool contains(const QString &s) const { return m_folded.contains(s.toCaseFolded()); }
    void append(const QString &s)
    {
        m_items.append(s);
        m_folded.insert(s.toCaseFolded());
    }
    void clear()
    {
        m_items.clear();
        m_folded.clear();
    }
    qsizetype size() const { return m_items.size(); }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
    QSet<QString> m_folded;
};

} // namespace platform
