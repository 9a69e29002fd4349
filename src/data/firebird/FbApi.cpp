#include "FbApi.h"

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
    const intptr_t* errors = status->getErrors();
    const long gdsCode = (errors && errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    throw FbError(QString::fromUtf8(text, int(length)).trimmed(), gdsCode);
}

} // namespace fb
