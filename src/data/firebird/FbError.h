#pragma once

#include "base/Exception.h"

#include <algorithm>
#include <vector>

// An error reported by Firebird: the message the user reads and the codes of its status
// vector, with the operating system's error number when the engine gave one.
class FbError : public Exception {
public:
    FbError(const QString& message, std::vector<long> codes, long osError = 0)
        : Exception(message), m_codes(std::move(codes)), m_osError(osError) {}
    // the same failure told with another message (the user's, with the engine's as a detail)
    FbError(const QString& message, const FbError& original)
        : Exception(message), m_codes(original.m_codes), m_osError(original.m_osError),
          m_engineText(original.engineText()) {}
    // the engine's own text, whatever the user is told
    const QString& engineText() const { return m_engineText.isEmpty() ? message() : m_engineText; }
    bool translated() const { return !m_engineText.isEmpty(); }
    long gdsCode() const { return m_codes.empty() ? 0 : m_codes.front(); }
    bool has(long code) const {
        return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    }
    long osError() const { return m_osError; }

private:
    std::vector<long> m_codes;
    long m_osError;
    QString m_engineText;
};
