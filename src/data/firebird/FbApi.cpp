#include "FbApi.h"

#include "FbErrorText.h"

namespace fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* instance = master()->getDispatcher();
    return instance;
}

void raise(Firebird::IStatus* status) {
    char text[4096];
    const unsigned length = util()->formatStatus(text, sizeof text, status);
    std::vector<long> codes;
    long osError = 0;
    for (const intptr_t* arg = status->getErrors(); arg && *arg != isc_arg_end;) {
        const intptr_t kind = *arg++;
        if (kind == isc_arg_gds)
            codes.push_back(long(*arg));
        else if (kind == isc_arg_unix || kind == isc_arg_win32)
            osError = long(*arg);
        arg += kind == isc_arg_cstring ? 2 : 1;
    }
    throw Translated(
        FbError(QString::fromUtf8(text, int(length)).trimmed(), std::move(codes), osError));
}

} // namespace fb
