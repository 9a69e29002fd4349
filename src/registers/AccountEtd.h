#pragma once

#include "data/Object.h"

// A holder of memberships and cards: a person with a name and a CPF.
class TAccount : public TObject {
    KESTRAM_CLASS(TAccount)
public:
    QString id;
    int seq = 0;
    QString name;
    QString cpf;

    // Refuses a holder without a name or with a wrong CPF; a CPF typed without its
    // punctuation is kept as 000.000.000-00.
    void Valid();
};
