#pragma once

#include <QString>

// A Brazilian taxpayer number (CPF): eleven digits, the last two checking the first nine.
namespace Cpf {

// The number as "000.000.000-00", typed with or without its punctuation; empty stays empty.
// Raises "CPF inválido" (about the field "cpf") for anything else.
QString Formatted(const QString& typed);

} // namespace Cpf
