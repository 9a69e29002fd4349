/*
 * Keeps a text column as values whose characters are copied into chunks, with each row holding a
 * value index. append stores through store and reuses an equal value found in m_lookup while
 * lookups are on. recycle hands the chunks to the spare list for the next load, and finish ends
 * the lookups and frees the spares.
 */
#include "DataCells.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kChunk = 32768; // characters
// values kept once until the column has this many and they are more than a quarter of its rows
constexpr size_t kLookupFloor = 1024;
} // namespace

quint32 TTextCells::store(QStringView text) {
    const auto length = size_t(text.size());
    // A text that does not fit opens a new chunk and abandons what the last one had left. A text
    // longer than kChunk gets a chunk of its own length.
    if (m_chunks.empty() || length > m_chunkFree) {
        const size_t size = std::max(kChunk, length);
        if (size == kChunk && !m_spareChunks.empty()) {
            m_chunks.push_back(std::move(m_spareChunks.back()));
            m_spareChunks.pop_back();
        } else {
            // Left uninitialised: only ranges written by memcpy are ever read back.
            m_chunks.push_back(std::make_unique_for_overwrite<QChar[]>(size));
        }
        m_chunkFree = size;
        m_chunkUsed = 0;
    }
    QChar* at = m_chunks.back().get() + m_chunkUsed;
    if (length)
        std::memcpy(static_cast<void*>(at), text.data(), length * sizeof(QChar));
    GrowByQuarter(m_values);
    m_values.push_back({quint32(m_chunks.size() - 1), quint32(m_chunkUsed), quint32(length)});
    m_chunkUsed += length;
    m_chunkFree -= length;
    return quint32(m_values.size() - 1);
}

void TTextCells::append(QStringView text) {
    GrowByQuarter(m_rows);
    if (!m_lookingUp) {
        m_rows.push_back(store(text));
        return;
    }
    const auto found = m_lookup.find(text);
    if (found != m_lookup.end()) {
        m_rows.push_back(found->second);
        return;
    }
    const quint32 value = store(text);
    m_rows.push_back(value);
    // The key views the stored copy, not the caller's text, which need not outlive the call.
    // Chunks never move, so the key stays valid.
    m_lookup.emplace(at(m_rows.size() - 1), value);
    // With 1025 distinct values among 5000 rows, 4100 > 5000 fails and lookups go on. Among 4000
    // rows they stop, and only recycle turns them back on.
    if (m_values.size() > kLookupFloor && m_values.size() * 4 > m_rows.size()) {
        m_lookingUp = false;
        m_lookup = {};
    }
}

void TTextCells::recycle() {
    for (auto& chunk : m_chunks)
        m_spareChunks.push_back(std::move(chunk));
    m_chunks.clear();
    m_chunkFree = m_chunkUsed = 0;
    m_values.clear();
    m_rows.clear();
    m_lookup = {};
    m_lookingUp = true;
}

void TTextCells::finish() {
    m_spareChunks.clear();
    m_spareChunks.shrink_to_fit();
    m_lookingUp = false;
    m_lookup = {};
    m_values.shrink_to_fit();
    m_rows.shrink_to_fit();
}

void TTextCells::set(size_t row, QStringView text) {
    if (at(row) == text)
        return;
    // markers switch between a couple of values: reuse the ones stored last
    for (size_t back = 1; back <= 2 && back <= m_values.size(); ++back) {
        const quint32 value = quint32(m_values.size() - back);
        const Value& stored = m_values[value];
        if (QStringView(m_chunks[stored.chunk].get() + stored.offset, qsizetype(stored.length)) ==
            text) {
            m_rows[row] = value;
            return;
        }
    }
    m_rows[row] = store(text);
}
