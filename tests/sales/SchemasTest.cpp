#include "data/BaseSchema.h"

#include <gtest/gtest.h>

namespace {

// Every grid and sub-list finds its columns as soon as the program has started (the test
// program starts as the program does), before any repository or screen is built.
TEST(SchemasTest, EveryGridAndSubListIsKnownRightAfterStartUp) {
    const struct {
        const char* schema;
        const char* column;
        const char* caption;
    } cases[] = {
        {"account", "seq", "Number"},
        {"client", "name", "Nome"},
        {"club", "name", "Clube"},
        {"sales_miles", "profit", "Lucro"},
        {"sales_payment", "cardname", "Cartão"},
    };
    for (const auto& c : cases) {
        const TModelSchema* schema = TSchema::Instance().GetModel(c.schema);
        ASSERT_NE(schema, nullptr) << c.schema;
        const TFieldSchema* column = schema->GetField(c.column);
        ASSERT_NE(column, nullptr) << c.schema << "." << c.column;
        EXPECT_EQ(column->caption, c.caption) << c.schema;
    }
}

} // namespace
