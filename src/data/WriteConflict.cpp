/*
 * Only an engine error can be a lock conflict; any other exception returns false.
 */
#include "WriteConflict.h"

#include "firebird/FbError.h"
#include "firebird/FbErrorText.h"

bool IsWriteConflict(const std::exception& error) {
    const auto* engine = dynamic_cast<const FbError*>(&error);
    return engine && IsLockConflict(*engine);
}
