#pragma once

#include "data/Object.h"

// A person to whom miles are sold.
class TClient : public TObject {
    KESTRAM_CLASS(TClient)
public:
    QString id;
    int seq = 0;
    QString name;
    QString nickName;
    TDateTime birthDate;
    TDateTime createdAt;

    // Refuses a client without a name.
    void Valid();
};

// A client as the sale screen lists it.
class TClientModel : public TClient {
    KESTRAM_CLASS(TClientModel)
};
