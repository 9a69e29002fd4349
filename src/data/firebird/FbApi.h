#pragma once

// Private to the Firebird layer: the client library's entry points and the conversion of its
// status vector into FbError.

#include "FbError.h"

#include <firebird/Interface.h>
#include <type_traits>

namespace fb {

// Points FIREBIRD_LOCK, unless set, at a folder of the user's own: /tmp/kestram-firebird-<uid>,
// or ~/.cache/kestram-firebird where another user holds that name; runs before the first call
// into the client library.
void UseOwnLockFolder();
// Points FIREBIRD, unless set, at a root of the user's own in that folder: the system's
// installation linked, with a configuration that bounds the memory the embedded engine sorts in.
// Nothing changes where it cannot be made. Runs after UseOwnLockFolder.
void UseOwnEngineConfig();
// Raises, in Portuguese and naming the folder, when no such folder could be made: the embedded
// engine then opens no database rather than share the engine's default folder.
void RequireLockFolder();
Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

[[noreturn]] void raise(Firebird::IStatus* status);

// Runs one call of the OO API with a throwing status and turns its failure into FbError.
template <typename Call> auto call(Call&& apiCall) {
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose {
        Firebird::ThrowStatusWrapper& s;
        ~Dispose() { s.dispose(); }
    } dispose{status};
    try {
        if constexpr (std::is_void_v<decltype(apiCall(&status))>)
            apiCall(&status);
        else
            return apiCall(&status);
    } catch (const Firebird::FbException& error) {
        raise(error.getStatus());
    }
}

} // namespace fb
