#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "ZarvelErrors.h"

// The undo list of a work-mode model: whole-model copies, newest first, at
// most ten. One step can be undone at a time: after Undo the only move is
// Redo back to the newest entry, and the next Push drops the undone entry.
// Model needs a default constructor and Copy(const Model*).
template <class Model>
class KVUndoList {
public:
    static constexpr size_t kMaxEntries = 10;

    // Records the live model. A failure is logged as 1001 and the list
    // keeps what it had reached.
    void Push(const Model& live)
    {
        try {
            for (; m_index > 0; --m_index)
                m_entries.pop_front();
            auto entry = std::make_unique<Model>();
            entry->Copy(&live);
            m_entries.push_front(std::move(entry));
            while (m_entries.size() > kMaxEntries)
                m_entries.pop_back();
        } catch (...) {
            ZARVEL_LOG_EVENT(kZarvelUnexpected);
        }
    }

    // Only from the newest entry with an older one behind it.
    bool Undo(Model& live)
    {
        if (m_index != 0 || m_entries.size() < 2)
            return false;
        m_index = 1;
        live.Copy(m_entries[1].get());
        return true;
    }

    bool Redo(Model& live)
    {
        if (m_index < 1)
            return false;
        --m_index;
        live.Copy(m_entries[static_cast<size_t>(m_index)].get());
        return true;
    }

    bool UndoRedo(Model& live) { return m_index == 0 ? Undo(live) : Redo(live); }

    // The entry at that index from the newest, or none past the end.
    const Model* Entry(size_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
    size_t Count() const { return m_entries.size(); }
    int Index() const { return m_index; }

    // Deletes every entry, the oldest first.
    void Clear()
    {
        while (!m_entries.empty())
            m_entries.pop_back();
        m_index = 0;
    }

    // Puts the live model in place of the newest entry.
    void ReplaceNewest(const Model& live)
    {
        if (!m_entries.empty())
            m_entries.front()->Copy(&live);
    }

private:
    std::deque<std::unique_ptr<Model>> m_entries;
    int m_index = 0;
};
