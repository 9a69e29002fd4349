#pragma once

#include "data/BaseSchema.h"

// The grids of the plain registers: accounts, clients and clubs.
void RegisterRegistersSchemas(TSchema& schemas);
