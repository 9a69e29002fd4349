#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <memory>
#include <unordered_map>
#include <vector>

// Grows a vector by a quarter instead of doubling it: a large load ends with little slack.
template <typename V> void GrowByQuarter(V& values) {
    if (values.size() == values.capacity())
        values.reserve(values.capacity() + values.capacity() / 4 + 1024);
}

// The texts of one column. The characters of all values sit in large chunks that never move,
// and each row refers to its value, so a row costs a few bytes besides its characters.
// While the column keeps repeating itself (a key of another table, a state, a name of a
// program) each value is kept once; a column of distinct texts stops looking them up.
class TTextCells {
public:
    TTextCells() = default;
    TTextCells(TTextCells&&) noexcept = default;
    TTextCells& operator=(TTextCells&&) noexcept = default;

    void append(QStringView text);
    // Empty, keeping the memory of the texts held for the ones that replace them: a reload
    // writes into the pages the old rows had; what finish() finds unused is freed.
    void recycle();
    // loading is over: no more lookups, no spare capacity
    void finish();
    void set(size_t row, QStringView text);
    QStringView at(size_t row) const {
        const Value& value = m_values[m_rows[row]];
        return QStringView(m_chunks[value.chunk].get() + value.offset, qsizetype(value.length));
    }
    size_t size() const { return m_rows.size(); }
    void clear() { *this = TTextCells(); }

private:
    struct Value {
        quint32 chunk;
        quint32 offset;
        quint32 length;
    };
    struct ViewHash {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    quint32 store(QStringView text);

    std::vector<std::unique_ptr<QChar[]>> m_chunks;
    std::vector<std::unique_ptr<QChar[]>> m_spareChunks; // of kChunk characters, from recycle()
    size_t m_chunkFree = 0;                              // characters left in the last chunk
    size_t m_chunkUsed = 0;
    std::vector<Value> m_values;
    std::vector<quint32> m_rows; // value of each row
    std::unordered_map<QStringView, quint32, ViewHash> m_lookup;
    bool m_lookingUp = true;
};
