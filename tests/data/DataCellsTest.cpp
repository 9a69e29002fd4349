#include "data/DataCells.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every text comes back as it went in, across chunk boundaries, repeated or not, once the
// column has stopped looking its values up and after rows were given new values.
TEST(TextCellsTest, KeepsEveryValue) {
    TTextCells cells;
    QStringList expected;
    const QString huge(40000, QChar(u'ã')); // longer than a chunk
    for (int row = 0; row < 6000; ++row) {
        QString text;
        if (row == 10 || row == 4000)
            text = huge;
        else if (row % 3 == 0)
            text = QStringLiteral("repetido %1").arg(row % 5);
        else if (row % 11 == 0)
            text = QString();
        else
            text = QStringLiteral("único %1 ").arg(row) + QString(row % 50, u'x');
        cells.append(text);
        expected << text;
    }
    cells.finish();
    ASSERT_EQ(cells.size(), size_t(expected.size()));
    for (int row = 0; row < expected.size(); ++row)
        ASSERT_EQ(cells.at(size_t(row)), expected[row]) << row;

    const std::pair<size_t, const char16_t*> changes[] = {{0, u"S"},  {1, u""}, {2, u"S"},
                                                          {10, u"S"}, {0, u""}, {5999, u"novo"}};
    for (const auto& [row, text] : changes) {
        cells.set(row, QStringView(text));
        expected[qsizetype(row)] = QString::fromUtf16(text);
    }
    for (int row = 0; row < expected.size(); ++row)
        ASSERT_EQ(cells.at(size_t(row)), expected[row]) << row;
}

} // namespace
