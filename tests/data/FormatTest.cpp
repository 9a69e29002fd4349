/*
 * Checks Format, a printf-like formatter that takes its arguments as a QVariantList: which
 * directives it accepts and how it renders them, and which format and argument pairs it refuses
 * with an Exception.
 */
#include "base/Format.h"
#include "base/Exception.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(FormatTest, FormatsArgumentsLikeTheSqlBuildersExpect) {
    // The default locale is set to Brazilian Portuguese, yet the expected %f and %n texts use a
    // dot for decimals and commas for thousands. These directives therefore must not follow the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case {
        const char* format;
        QVariantList args;
        const char* expected;
    };
    // Worked cases: %.3d zero-pads 7 to 007, %f alone gives two decimals, and %.1f rounds 2.75 to
    // 2.8. For "%1:s %0:s %s", the indexed directives pick b and a, and the plain %s continues
    // after index 0, giving b again.
    const Case cases[] = {
        {"select * from %s where id = %s",
         {"account", "'x'"},
         "select * from account where id = 'x'"},
        {"%d%%", {42}, "42%"},
        {"%.3d|%5d|%-5d|", {7, 12, 12}, "007|   12|12   |"},
        {"%f %.1f %.0f", {1.5, 2.75, 2.4}, "1.50 2.8 2"},
        {"%g", {0.1}, "0.1"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%x", {255}, "FF"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%s", {QVariant(qint64(9007199254740993LL))}, "9007199254740993"},
        {"sem argumentos", {}, "sem argumentos"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(FormatTest, RefusesArgumentsThatDoNotFit) {
    // Each pair must throw. These are a text argument for %d (so it never reaches the SQL), a
    // fraction for %d, text for %f, too few arguments, a lone %, and an unknown directive.
    const std::pair<const char*, QVariantList> cases[] = {
        {"%d", {"12; drop table account"}},
        {"%d", {1.5}},
        {"%f", {"1"}},
        {"%s %s", {"one"}},
        {"%", {}},
        {"%q", {1}},
    };
    for (const auto& [format, args] : cases)
        EXPECT_THROW(Format(format, args), Exception) << format;
}

} // namespace
