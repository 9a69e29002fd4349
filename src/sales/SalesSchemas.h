#pragma once

#include "data/BaseSchema.h"

// The sub-lists of a sale: its lines of miles and its payments.
void RegisterSalesSchemas(TSchema& schemas);
