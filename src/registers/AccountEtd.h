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
};
