#pragma once

#include "FbQuery.h"

// The statement object for writes. It behaves as any query; the separate type lets callers
// choose between the statement and the query forms of the context's operations.
class FbSql : public FbQuery {
public:
    using FbQuery::FbQuery;
};
