#pragma once

#include <exception>

// Whether an error is another user's transaction holding what this one needs (a lock conflict,
// or a wait for it that timed out), rather than something wrong with the write itself.
bool IsWriteConflict(const std::exception& error);
