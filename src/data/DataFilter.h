#pragma once

#include <QString>
#include <memory>

class TBaseData;

// A filter expression over the loaded rows of a TBaseData, as the screens write them:
// comparisons of a column with a literal ('text', 12, -3.5) joined by "and", "or" and "not",
// with parentheses, "is [not] null", "like" with % and _, and "in (…)".
// Texts compare with trailing blanks ignored; dates accept 'YYYY-MM-DD' or 'DD/MM/YYYY'.
class TDataFilter {
public:
    // Raises an Exception naming the problem when the text is not a valid filter.
    TDataFilter(const TBaseData& data, const QString& text);
    ~TDataFilter();
    bool Accepts(int storageRow) const;

    struct Node;

private:
    bool evaluate(const Node& node, int storageRow) const;

    const TBaseData& m_data;
    std::unique_ptr<Node> m_root;
};
