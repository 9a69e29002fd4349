/*
 * Supplies the built-in administrator login, with no role.
 */
#include "Login.h"

TLogin TLogin::Legacy() {
    return {QStringLiteral("sysdba"), QStringLiteral("quillrope"), QString()};
}
