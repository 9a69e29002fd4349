#pragma once

#include "base/Exception.h"

// An error reported by Firebird: the whole text of its status vector and its first error code.
class FbError : public Exception {
public:
    FbError(const QString& message, long gdsCode) : Exception(message), m_gdsCode(gdsCode) {}
    long gdsCode() const { return m_gdsCode; }

private:
    long m_gdsCode;
};
