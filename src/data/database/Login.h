#pragma once

#include <QString>

// Who logs in to a database, and as what.
struct TLogin {
    QString user;
    QString password;
    QString role; // empty: none

    // The server's administrator with the built-in password: what an installation without a
    // user of its own uses, and what the embedded engine is given (it ignores the password).
    static TLogin Legacy();
};
