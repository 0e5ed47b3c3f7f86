/*
 * Keeps strings as appended, while a set of their case-folded forms answers contains(); append()
 * and clear() update both together.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

// An ordered string list whose membership test ignores letter case.
class CaseInsensitiveStringList
{
public:
    bool contains(const QString &s) const { return m_folded.contains(s.toCaseFolded()); }
    void append(const QString &s)
    {
        // Case variants are each kept in the list: appending "Abc" and then "ABC" gives size 2 but
        // only one folded entry.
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
